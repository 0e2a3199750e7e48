// What changes as the reader works the page, in one place: the selected source line, every list
// made (each follows the selection), and what a section offers the others once it is drawn.
export const state = {
  line: 0,  // the selected source line (0: none yet)
  lists: [],  // every List, in the order made
  // Pass 1's stepper: a step on by d, to step i (from 0), where it is, and opened in view at i.
  stepper: { step: () => {}, to: () => {}, at: () => 0, open: () => {} },
  // The matrix's cell of two symbol codes, pinned and in view.
  showCell: () => {},
};
