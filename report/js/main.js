// Draws the stage page from the run's data in <script id="ctrans-data">: every section, the
// cross-links between them by source line, the pass-1 stepper and the relation matrix, and the
// words that explain them. It only shows what the data holds; what it rebuilds is pass 1's stacks
// (and their lexemes and trees) from the actions. The build bundles this module and those it
// imports into the page's one script.
import { D } from './data.js';
import { SM } from './scan.js';
import { explanations } from './explain.js';
import { selectLine } from './select.js';
import { listenToKeys } from './keys.js';
import { drawOutcome } from './outcome.js';
import { drawSource } from './source.js';
import { drawLexemes } from './lexemes.js';
import { drawGrammar } from './grammar.js';
import { drawRelations } from './relations.js';
import { drawPass1 } from './pass1.js';
import { drawPass2 } from './pass2.js';
import { drawAssembly } from './assembly.js';
import { drawExecution } from './execution.js';
import { drawCheck } from './check.js';
import { drawTests } from './tests.js';
import { drawFinder } from './search.js';
import { drawAgainst } from './against.js';
import { state } from './state.js';
import { listenToPrint } from './print.js';
import { drawExercise } from './predictsheet.js';
import { EN, sayText } from './catalog.js';
import { fillStatic } from './statictext.js';
import { openAsAsked } from './opening.js';

fillStatic();
listenToKeys();
listenToPrint();
document.getElementById('run-name').textContent = D.source.name;
document.getElementById('footer').textContent = sayText('footer', { tool: D.tool, name: D.source.name });
drawOutcome(); drawSource(); drawLexemes(); drawGrammar(); drawRelations(); drawPass1(); drawPass2(); drawAssembly(); drawExecution(); drawTests();
drawCheck();
drawFinder();
drawAgainst();
drawExercise();
// Every list is a stop for Tab, named for a screen reader.
for (const list of state.lists) {
  list.box.tabIndex = 0;
  list.box.setAttribute('aria-label', EN['list.' + list.name] !== undefined ? sayText('list.' + list.name) : list.name);
  list.draw(true);
}
// The sticky header's height, for what must stay clear of it.
const header = document.querySelector('header.top');
const headHeight = () => document.documentElement.style.setProperty('--head-h', header.offsetHeight + 'px');
headHeight();
if (window.ResizeObserver) new ResizeObserver(headHeight).observe(header);
// A run with errors opens at its first one: its line selected (the Outcome shows it first).
const firstError = D.outcome.messages.find((m, k) => m.line > 0 && explanations()[k]);
if (firstError) selectLine(firstError.line);
// The token each explained message is about, for a host that marks them (the playground's
// editor): its line, its column (from 1) and its length, by the message's place.
window.ctransTokens = explanations().map((x, k) => (x && x.mark >= 0 && SM[x.mark] ?
  { message: k, line: SM[x.mark][1], column: SM[x.mark][2], length: SM[x.mark][3] } : null)).filter(Boolean);
openAsAsked();
document.body.dataset.ready = '1';
