// A histogram window's counts as text (from app/web/histogram_description.cpp,
// the counts the chart is drawn from): a summary the chart's canvas is
// described by, and a table of every level's count, for screen readers.
import { element, windows } from './window.js';

export function describeHistogram(handle, counts, maxCount, minCount) {
  const w = windows.get(handle);
  if (!w) return;
  let total = 0, weighted = 0;
  counts.forEach((count, level) => { total += count; weighted += level * count; });
  const mean = total > 0 ? `mean level ${(weighted / total).toFixed(2)}, ` : '';
  const summary = element('p', { id: `histogram-summary-${handle}` },
    `Histogram of ${total} values: ${mean}largest count ${maxCount}, smallest non-zero count ${minCount}.`);
  const table = element('table');
  table.append(element('caption', {}, 'Count at each level'));
  const head = element('tr');
  head.append(element('th', { scope: 'col' }, 'Level'), element('th', { scope: 'col' }, 'Count'));
  const body = element('tbody');
  counts.forEach((count, level) => {
    const row = element('tr');
    row.append(element('th', { scope: 'row' }, String(level)), element('td', {}, String(count)));
    body.append(row);
  });
  table.append(element('thead'), body);
  table.tHead.append(head);
  const text = element('div', { class: 'visually-hidden histogram-text' });
  text.append(summary, table);
  w.element.append(text);
  w.canvas.setAttribute('aria-describedby', summary.id);
}
