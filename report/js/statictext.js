// The page's own frame in the chosen language: every element of page.html marked data-say="KEY"
// gets the sentence of KEY as its text (data-say-title, data-say-aria-label: as that attribute).
import { sayText } from './catalog.js';

export function fillStatic(root) {
  if (!root || root === document) document.title = sayText('page.title');
  const at = root || document;
  for (const e of at.querySelectorAll('[data-say]')) e.textContent = sayText(e.dataset.say);
  for (const e of at.querySelectorAll('[data-say-title]')) e.title = sayText(e.dataset.sayTitle);
  for (const e of at.querySelectorAll('[data-say-aria-label]')) e.setAttribute('aria-label', sayText(e.dataset.sayAriaLabel));
}
