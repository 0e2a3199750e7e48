// Section 2, the source, its lines with a message marked.
import { el, body } from './dom.js';
import { D, lineCount } from './data.js';
import { markedLine } from './scan.js';
import { List } from './list.js';
import { selectLine, pickLine } from './select.js';
import { sayText } from './catalog.js';
import { withReading } from './reading.js';

const messagesOfLine = new Map();
for (const m of D.outcome.messages) {
  if (m.line > 0) {
    if (!messagesOfLine.has(m.line)) messagesOfLine.set(m.line, []);
    messagesOfLine.get(m.line).push(withReading(m.text, m.reading));
  }
}
export function drawSource() {
  const list = new List({
    name: 'source', count: lineCount, columns: '4.5em 1.6em 1fr', heads: [sayText('col.line'), '', sayText('col.text')],
    cls: 'code-list', height: '30em',
    line: (i) => i + 1,
    rowClass: (i) => (messagesOfLine.has(i + 1) ? 'msg' : ''),
    cells: (i) => {
      const msgs = messagesOfLine.get(i + 1);
      return [el('span', { class: 'ln', text: String(i + 1) }),
        msgs ? el('span', { class: 'mark', title: msgs.join('\n'), text: '\u25B2' }) : '',
        el('span', { class: 'src' }, ...markedLine(i + 1))];
    },
  });
  list.onPick = pickLine(list);
  body('source').append(list.box);
  // A message's text under its line, so the reader sees it without hovering.
  if (messagesOfLine.size) {
    const ul = el('ul', { class: 'line-messages' });
    for (const [n, texts] of [...messagesOfLine].sort((a, b) => a[0] - b[0])) {
      ul.append(el('li', { 'data-line': String(n) }, el('a', { href: '#source', text: sayText('source.line', { line: n }),
        onclick: (ev) => { ev.preventDefault(); selectLine(n); } }), ': ' + texts.join(' \u00B7 ')));
    }
    body('source').append(ul);
  }
}

