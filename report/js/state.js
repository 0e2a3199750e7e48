// What changes as the reader works the page, in one place: the selected source line, every list
// made (each follows the selection), and what a section offers the others once it is drawn.
export const state = {
  line: 0,  // the selected source line (0: none yet)
  picked: 0,  // the line last selected by the reader, not by a stepper following its steps
  following: false,  // a stepper is selecting its step's line
  printing: false,  // laid out for paper (lists give their first rows)
  found: null,  // what the search went to: { list, index, line }, marked in its list and the source
  lists: [],  // every List, in the order made
  // Pass 1's stepper: a step on by d, to step i (from 0), where it is, and opened in view at i.
  stepper: { step: () => {}, to: () => {}, at: () => 0, open: () => {} },
  // The matrix's cell of two symbol codes, pinned and in view.
  showCell: () => {},
  // The execution stepper: opened in view at step k (from 0), and the step it shows (-1: before the first).
  exec: { open: () => {}, at: () => -1 },
};
