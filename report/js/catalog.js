// The page's sentences, in one place and by key: each a text with {name} parameters that the
// page fills in (with words, numbers or marked-up nodes). Another language is another table of
// the same keys.
import { el } from './dom.js';

export const EN = {
  // The outcome
  'verdict.failed': 'The run did not complete: {failure}',
  'verdict.translated': 'Translated: no errors, asm.asm was written.',
  'verdict.warned': 'Translated, but not a whole program: asm.asm was written, and {count} below {says} what the program lacks.',
  'verdict.errors': 'Not translated: the run found errors, so no asm.asm was written.',
  'verdict.runtime': 'The program was run on the page\u2019s input and stopped with a runtime error.',
  'warnings.head': 'Warnings',
  'status.errors': 'Not translated: {count}; line {line}: {what}',
  'status.runtime': 'Translated; the run on the input stopped: {message}, at {what}.',
  'status.warning': 'Translated, but not a whole program: {what}',
  'status.warnings': 'Translated, but not a whole program: {what} (and {more} more warning(s) in the Outcome)',
  'warning.emptysource': 'The source holds no lexeme at all: there is no program in it.',
  'warning.nohash': 'The source does not begin with {hash}: pass 2 takes its first lexeme, {first}, for the {hash} without looking at it, so that lexeme is no part of the program.',
  'warning.nomain': 'No main function was read: the program has nowhere to start.',
  'warning.undefinedcall': '{name} is called (first on line {line}), but no function of that name is defined.',
  'warning.definedtwice': 'The function {name} is defined again on line {line}; it was defined first on line {firstline}.',
  'runtime.head': 'Runtime error',
  'runtime.what': '{message}: the program stopped at {operation}.',
  'runtime.step': 'Show the step that failed (step {step} of the run)',
  'runtime.values': 'The values then: {values}.',
  // Operations a run's step does, as the runtime error and the stepper name them
  'op.division': 'the division {text} with {values}',
  'op.divisionplain': 'the division {text}',
  'op.scan': 'the statement {text}',
  'op.call': 'the call {text}',
  'op.assign': 'the assignment {text}',
  'op.print': 'the statement {text}',
  'op.return': 'the statement {text}',
  'op.if': 'the test {text}',
  'op.param': 'the passing of an argument, {text}',
  'op.callstep': 'the call {text}',
  'op.result': 'the call\u2019s value stored, {text}',
  'op.funend': 'the end of the function {name}',
  'op.other': 'postfix entry {entry}',
  // Pass 1's errors
  'error1': 'Pass 1 found no relation between the top of its stack, {top}, and the next input, {input}: the matrix cell ({row}, {col}) is empty, so this symbol cannot follow there.',
  'error2': 'Looking down the stack for where the handle begins, pass 1 met {below} right below {above} with no relation between them (an empty matrix cell), so no handle can be found. The input was {input}.',
  'error3': 'Looking for where the handle begins, pass 1 went down from the top, {top}, past the bottom of its stack: no cell in it stands in the relation less (\u22D6) to the one above it. The input was {input}.',
  'error3.nohash': ' This source does not start with {hash}: a program begins with it, and it is the bottom the search stops at.',
  'error4.all': 'The matrix cell ({row}, {col}) of the top of the stack, {top}, and the next input, {input}, holds {relations}: with less and greater both, pass 1 has no way on.',
  'error4.inside': 'Looking down the stack for where the handle begins, pass 1 met {below} below {above} with the relation {relation}: greater inside the stack, where the search cannot go on. The input was {input}.',
  'error4.norule': 'Pass 1 found the handle {handle} (the search stopped at {stop}), but no rule of the grammar has it as its right side, so it cannot reduce. The input was {input}.',
  // Pass 2's errors
  'pass2.expect': 'Pass 2 would have taken {accepted} here, but found {found}.',
  'pass2.reading': ' It was reading {reading}.',
  'pass2.ended': ' It had taken {owner} as ended on line {line}, and read on at the program\u2019s level, where only a function can begin.',
  'pass2.call': 'A function call may stand only alone on the right of {eq} (as in {example}); here it is part of an expression or a statement of its own.',
  'pass2.nesting': 'Expressions or blocks nest too deeply here for pass 2, which stops reading.',
  'pass2.still': ' It met that lexeme once more at the bad character {char}: the scanner gives no lexeme there and leaves the one before it in hand.',
  'or': '{list} or {last}',
  'reading.function': 'the function {name} (line {line})',
  'reading.function.none': 'a function (line {line})',
  'reading.main': 'main (line {line})',
  'reading.parameters': 'the parameters of {owner}',
  'reading.body': 'the body of {owner}',
  'reading.body.alone': 'a body (line {line})',
  'reading.parameters.alone': 'the parameters (line {line})',
  'reading.body.if': 'the block of {owner}',
  'reading.declarations': 'the declarations (line {line})',
  'reading.statement': 'a statement (line {line})',
  'reading.statement.309': 'an assignment (line {line})',
  'reading.statement.306': 'a scan statement (line {line})',
  'reading.statement.305': 'a print statement (line {line})',
  'reading.statement.307': 'a return statement (line {line})',
  'reading.statement.302': 'the if statement of line {line}',
  'reading.condition': 'the condition (line {line})',
  'reading.arguments': 'the arguments of the call of {name} (line {line})',
  'reading.in': '{inner} in {outer}',
  'code.identifier': 'an identifier',
  'code.number': 'a number',
  'code.end': 'the end of the source',
  // Bad characters: what the scanner and each pass did with one
  'badchar.scanner': 'The scanner met {char}, a character the language does not have (line {line}, column {column}). It gives no lexeme for it and leaves the one it read before, {before}, in place: the pass reading there takes {code} once more as its next lexeme.',
  'badchar.scanner.start': 'The scanner met {char}, a character the language does not have (line {line}, column {column}), before any lexeme. It gives no lexeme for it and leaves its start value, {code}, in place, which is no symbol of the grammar: the pass reading there takes that as its next lexeme.',
  'badchar.scanner.short': 'The scanner met {char}, a character the language does not have (line {line}, column {column}), and gives no lexeme for it.',
  'badchar.start': 'its start value',
  'badchar.pass1.error': ' Pass 1 took {code} as its input here (step {step}) and stopped with {error}: the error is the bad character’s, found before the lexeme after it was read.',
  'badchar.pass1.shift': ' Pass 1 took {code} as its input here and shifted it (step {step}): a {code} on the stack that stands for no lexeme of the text.',
  'badchar.pass1': ' Pass 1 took {code} as its input here (from step {first}).',
  'badchar.pass2': ' Pass 2 read it too and took {code} once more as its lexeme in hand; its lexeme stream records nothing for the character.',
  'stream.bad': 'A bad character: the scanner gives no lexeme for it, so the passes take the one before it, {code}, again',
  'step.inbad': '(at the bad character {char}: the lexeme before it, again)',
  'input.badchar': '{code} once more, at the bad character {char} (the scanner gives no lexeme for it and leaves {before} in place)',
  // The parse forest
  'forest.summary': 'The parse forest so far (one tree per stack cell, bottom first; each reduce joins the cells its rule took under the rule’s left side)',
  'forest.dropped': 'dropped',
  'forest.rule': 'made by rule {rule} at step {step}',
  'forest.read': 'read at step {step}',
  'forest.long': 'Shown for traces of up to {steps} steps.',
  'forest.below': '{trees} trees below …',
  'forest.note.badchar': 'Read at a bad character: the scanner gave no lexeme for it, so pass 1 took the one before it again.',
  'forest.note.badstart': 'Read at a bad character before any lexeme: the scanner gave none, so pass 1 took its start value.',
  'forest.note.end': 'The end of the source, pushed as one of the first two lexemes.',
  'forest.note.firstarg': 'A call’s first argument: the search stopped at the {open} below it, and pass 1 started the handle one cell late, so the {expr} alone became ARGLIST.',
  'forest.note.onlyarg': 'A call’s only argument: the handle {open} {expr} {close} fits no rule, so pass 1 replaced the {expr} alone, and the {close} stayed on the stack above it.',
  'forest.note.restored': 'Put back on the stack: rule {rule} had taken it beyond its right-hand side.',
  'forest.note.putback': 'Taken along beyond the rule and put back on the stack: its subtree stands where it was put back.',
  'handle.label': 'Reduced handle: ',
  'reduce.dropped': 'Rule {rule} has {m}: it took the bottom {k} of the {n} cells the reduce replaced, and {cells} above them went along, dropped (the forest keeps {them} under the new node).',
  'reduce.putback': ' The next step puts {cell} back on the stack.',
  'reduce.carried': '{cells} stayed on the stack above {lhs}: the reduce replaced the cells below only.',
  // The stepper of pass 1
  'step.comparedhead': 'Compared ',
  'step.compared': ' \u2014 the stack\u2019s top and the input: {relation}; ',
  'step.cell': 'matrix cell ({row}, {col})',
  'step.fixedhead': 'Relation \u2014: ',
  'step.fixed': 'part of the fixed sequence that closes a block at {close} (and a function before the next {int} or {void}): these actions follow from the block\u2019s rules without reading the matrix.',
  'step.ahead': 'Input from here ',
  'step.more': '\u2026 ({count} more)',
  'step.thenend': '(then the end)',
  'step.end': '(the end of the source)',
  'settle.shift': 'Equal and less both mean shift: the input goes onto the stack.',
  'settle.rtr': 'A conflict, equal and greater: the RTR triple {triple} holds, so it counts as greater and the top is reduced.',
  'settle.nortr': 'A conflict, equal and greater: no RTR triple {triple} holds, so it counts as equal and the input is shifted.',
  'settle.nortr.bottom': 'A conflict, equal and greater: with no cell below the top no RTR triple can hold, so it counts as equal and the input is shifted.',
  'settle.assign': 'A conflict, equal and greater: an identifier before {eq} right after {below} begins an assignment, so it counts as equal and the {eq} is shifted.',
  'settle.operand': 'A conflict, equal and greater: an identifier before {eq} after {below} ends an operand (of {eqeq}, {le} or {ge}), so it counts as greater and is reduced.',
  'settle.all': 'The cell holds less and greater: there is no way on (Error4).',
  'search.head': 'The search for the handle',
  'search.less': 'It started at the top, {top}, and stopped at {stop}, which stands in the relation less (\u22D6) to {below} below it: the handle begins there.',
  'search.lessbottom': 'It started at the top, {top}, and stopped at {stop}, the bottom cell: the handle begins there.',
  'search.ltr': 'It started at the top, {top}, and stopped at {stop}: {below} {stop} {above} is an LTR triple, so equal and less counts as less there and the handle begins at {stop}.',
  'search.kept': 'The relation in hand was less already (from the reduction before), so the search did not move: the handle is the top cell, {top}.',
  'search.none': 'It started at the top, {top}, and went down to {stop}: {below} below it has no relation to it (Error2).',
  'search.bottom': 'It started at the top, {top}, and went down to the bottom cell, {stop}, without meeting less (\u22D6) (Error3).',
  'search.inside': 'It started at the top, {top}, and went down to {stop}: {below} below it relates to it by {relation}, greater inside the stack (Error4).',
  'search.passed': 'On the way down, at {cell}: {how}',
  'passed.top': 'equal and less at the top, where no triple is looked up: the search goes on down.',
  'passed.noltr': 'equal and less, and no LTR triple {triple} holds: taken as equal, on down.',
  'passed.callparen': 'equal and less, and {triple} is an LTR triple, but an {ident} {open} {close} is a call here (no {int} below it): taken as equal, so that the whole call is reduced.',
  'passed.equal': 'equal and greater inside the stack: taken as equal, on down.',
  'adjusted.block': 'A {close} closes a block: the handle takes in the cell below the stop too.',
  'adjusted.firstarg': 'The first argument of a call ({ident} {open} EXPR): the handle starts one cell later, at the EXPR.',
  'handle.fits': 'The handle: {cells}.',
  'handle.norule': 'The handle {cells} fits no rule (Error4).',
  'stack.before': 'The stack before this step, the handle bracketed:',
  // The program's run
  'exec.none': 'The program was not run: write the page with an input (ctrans --html FILE --input INPUT SOURCE) to watch it run step by step.',
  'exec.noprogram': 'The program was not run: the source has errors, so there is no program.',
  'exec.error': 'stopped with {message}',
  'exec.bound': 'was stopped after {steps} steps',
  'exec.refused': 'was not run: {message}',
  'exec.finished': 'ended normally',
  'exec.outcome': 'The program {ended}, exit status {status}; {steps}{shown}.',
  'exec.shown': ' (the first {shown} are shown)',
  'exec.input': 'Input: ',
  'exec.empty': '(empty)',
  'exec.stepnumber': 'Step number',
  'exec.before': 'Before the first step (of {steps})',
  'exec.stepof': 'Step {step} of {steps}',
  'exec.where': 'line {line}, postfix entry {entry}: {what}; {frame}',
  'exec.inmain': 'in main',
  'exec.incall': 'in {name}, a call {depth} deep',
  'exec.if.holds': ': the condition holds, so the block runs',
  'exec.if.fails': ': the condition does not hold, so the block is skipped',
  'exec.returns': ', which gives {value}',
  'exec.failed': '{message}: this step failed at {what}, so the program stopped here.',
  'exec.variable': 'Variable',
  'exec.value': 'Value',
  'exec.unset': 'not assigned yet',
  'exec.temp': 'temporary, this step',
  'exec.calledat': 'called at line {line} (step {step})',
  'exec.variables': 'Variables',
  'exec.calls': 'Calls',
  'exec.output': 'Output so far',
  'exec.errorstep': 'Show the step that failed',
  'exec.first': '\u25C0\u25C0 Start', 'exec.first.title': 'The state before the first step (Home)',
  'exec.back': '\u25C0 Back', 'exec.back.title': 'One step back',
  'exec.step': 'Step \u25B6', 'exec.step.title': 'One step on',
  'exec.over': 'Step over', 'exec.over.title': 'On to the next step in this call or its caller: a call runs whole',
  'exec.out': 'Step out', 'exec.out.title': 'On to the first step after this call returns',
  'exec.toline': 'Run to the selected line', 'exec.toline.title': 'On to the next step of the line last picked in the source',
  'exec.last': 'Last \u25B6\u25B6', 'exec.last.title': 'The last step (End)',
  'exec.go': 'Go', 'exec.go.title': 'To the step numbered (0: before the first)',
  'link.step': 'the step where it arose: {step}',
  'link.character': 'the character in the lexeme stream',
  'link.lexeme': 'the lexeme in the stream',
  'link.pass2': 'where pass 2 stopped',
  'messages.head': 'Messages, in order',
  'messages.none': 'No messages.',
  'sizes.head': 'Sizes',
  'sizes.cut': 'cut: {shown} shown',
  'pass2.stop.head': 'Pass 2 stopped here: ',
  'pass2.stop': 'its last lexeme read is {lexeme} on line {line} (lexeme {number} of {total} scanned), and its stream ends at entry {entries}.',
  'pass2.stop.last': 'Show the last entry',
  'pass2.stop.where': 'Show where in the lexeme stream',
  'finder.none': 'No {what} (1 to {count}).',
  'finder.found': '{count} found',
  'finder.notfound': 'Not found.',
  'action.push': 'pushed without a test (one of the first two lexemes)',
  'action.shift': 'shifted the input symbol onto the stack',
  'action.restore': 'put back the BLOCK that the reduction before took along',
  'action.end': 'end of the source, with no error: this recognizer accepts here as it stands. It does not reduce what is left on the stack to PROGRAM; a source it read to the end without an error passes the syntax check.',
  'action.Error1': 'no relation between the stack top and the input symbol',
  'action.Error2': 'no relation between two stacked symbols met while looking for a handle',
  'action.Error3': 'the search for a handle ran past the bottom of the stack',
  'action.Error4': 'no rule fits the handle',
  'action.Error4.all': 'less and greater between the stack top and the input: no way on',
  'action.Error4.inside': 'greater inside the stack, met while looking for a handle: the search cannot go on',
  // The matrix: why a cell holds its value
  'reason.equal.head': 'Equal: ',
  'reason.equal': '{row} and {col} stand side by side in {rule}: {production}',
  'reason.less.head': 'Less: ',
  'reason.less': 'in {rule} ({production}) {row} stands right before {nt}, and LU({nt}) holds {col}.',
  'reason.greater.head': 'Greater: ',
  'reason.greater': 'in {rule} ({production}) {nt} stands right before {col}, and RU({nt}) holds {row}.',
  'reason.ltr.head': 'Settled by the LTR triple ',
  'reason.ltr': '{triple}: with {c} above {b}, the handle begins at {b} (read as less).',
  'reason.rtr.head': 'Settled by the RTR triple ',
  'reason.rtr': '{triple}: with {a} below {b} and input {c}, {b} is reduced (read as greater).',
  'cell.none': 'No rule relates these two symbols: the recognizer reports Error1 when it meets them as the stack\u2019s top and the input, Error2 when it meets them stacked one on the other.',
  'cell.read': 'This run\u2019s pass 1 read this cell in {steps}: ',
  'cell.unread': 'No step of this run read this cell.',
  'cell.hint': 'Point at a cell to see why it holds its value; click it to keep the explanation.',
  'conflict.el': 'How it is read: at the top of the stack both mean "shift the input". Inside the stack, while looking for where the handle begins, it is read as less (the handle begins here) when an LTR triple holds for the symbols around it, and as equal (the search goes on down) when none holds.',
  'conflict.eg': 'How it is read: greater (reduce the top) when an RTR triple holds for the symbol below the top, the top and the input; when none holds, as equal (shift the input), except for IDENT followed by "=", which is greater unless "{" or ";" stands below the IDENT.',
  'conflict.all': 'All three relations: the recognizer has no way on and reports Error4.',
  // Lists and their notes
  'cut.note': 'showing the first {shown} of {total} {what}; {left} left out.',
  'cut.head': 'Cut: ',
  'print.cut': 'Cut for paper: the first {shown} of {count} rows are printed; the page on screen has them all.',
  'stack.after': 'Stack after this step (bottom at the left, top at the right; between two cells the relation of the lower to the upper; under a cell, the lexeme it was read from):',
};

let table = EN;
// The catalog the page speaks from (another language's, when there is one).
export function useCatalog(t) { table = t; }

// The sentence of `key` as a list of strings and nodes, its {name}s filled from `params` (a
// string, a number, a node or a list of those).
export function say(key, params) {
  const text = table[key] !== undefined ? table[key] : EN[key];
  if (text === undefined) return ['[' + key + ']'];
  const out = [];
  const re = /\{(\w+)\}/g;
  let at = 0, m;
  while ((m = re.exec(text))) {
    if (m.index > at) out.push(text.slice(at, m.index));
    const v = params ? params[m[1]] : undefined;
    if (v === undefined || v === null) out.push(m[0]);
    else if (Array.isArray(v)) out.push(...v.map((x) => (x instanceof Node ? x.cloneNode(true) : x)));
    else out.push(v instanceof Node ? v.cloneNode(true) : String(v));
    at = re.lastIndex;
  }
  if (at < text.length) out.push(text.slice(at));
  return out;
}
// The same as plain text.
export function sayText(key, params) {
  return say(key, params).map((x) => (x instanceof Node ? x.textContent : x)).join('');
}
// Code as the page shows it.
export const code = (text) => el('code', { text: String(text) });
// "a, b or c" of a list of word lists.
export function orList(items) {
  if (items.length <= 1) return items.length ? items[0] : [];
  const list = [];
  items.slice(0, -1).forEach((x, k) => { if (k) list.push(', '); list.push(...[].concat(x)); });
  return say('or', { list: list, last: items[items.length - 1] });
}
