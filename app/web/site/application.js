// The browser application's half of the page: drive c: and its panel,
// putting a picture, what the page says besides the window, a histogram
// window's text and the inspector. It starts the platform's page (main.js,
// first, so that the platform's scripts run in their own order) and
// registers with it.
import { startApplication } from './main.js';
import { describeHistogram } from './histogram_text.js';
import { driveReady, fetchStoredFile, storeWrittenFiles } from './drive_panel.js';
import { inspectorEnded, inspectorReady, inspectorShow } from './inspector_panel.js';
import { addApplicationCalls } from './page_bridge.js';
import { puttingReady } from './put_picture.js';

addApplicationCalls({ storeWrittenFiles, describeHistogram, inspectorShow });
startApplication({
  fetchStoredFile,
  programRuns: () => { driveReady(); puttingReady(); inspectorReady(); },
  programEnds: inspectorEnded,
});
