#!/usr/bin/env python3
"""The page's scripts keep to their folders: every module that a script of
the Win32 subset's page (platform/web/site/) imports is one of its own, none
of the application's (app/web/site/), and no name is in both folders, since
the site holds them side by side.

    tests/layout/page_scripts_test.py SOURCE_DIR

Prints each offending import or name and exits 1 if there is one."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1]).resolve()
PLATFORM = ROOT / "platform/web/site"
APPLICATION = ROOT / "app/web/site"
IMPORT = re.compile(r"""^\s*import\s+(?:[^'"]*?\s+from\s+)?['"]\./([^'"]+)['"]""", re.M)


def main():
    own = {path.name for path in PLATFORM.iterdir()}
    faults = [f"{name} is in both platform/web/site and app/web/site"
              for name in sorted(own & {path.name for path in APPLICATION.iterdir()})]
    for script in sorted(PLATFORM.glob("*.js")):
        for name in IMPORT.findall(script.read_text(encoding="utf-8")):
            if name not in own:
                where = "app/web/site" if (APPLICATION / name).exists() else "nowhere"
                faults.append(f"platform/web/site/{script.name} imports {name} from {where}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults in the page's scripts")
    return 1 if faults else 0


sys.exit(main())
