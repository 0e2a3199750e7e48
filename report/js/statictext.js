// A page's own frame in the chosen language: every element marked data-say="KEY" (the <title>
// too) gets the sentence of KEY as its text; data-say-title, data-say-aria-label and
// data-say-placeholder give that attribute.
import { sayText } from './catalog.js';

export function fillStatic(root) {
  const at = root || document;
  for (const e of at.querySelectorAll('[data-say]')) e.textContent = sayText(e.dataset.say);
  for (const e of at.querySelectorAll('[data-say-title]')) e.title = sayText(e.dataset.sayTitle);
  for (const e of at.querySelectorAll('[data-say-aria-label]')) e.setAttribute('aria-label', sayText(e.dataset.sayAriaLabel));
  for (const e of at.querySelectorAll('[data-say-placeholder]')) e.placeholder = sayText(e.dataset.sayPlaceholder);
}
