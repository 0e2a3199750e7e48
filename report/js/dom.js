// Small helpers for making the page's elements and numbers.
import { LANG } from './lang.js';

export function el(tag, attrs, ...kids) {
  const e = document.createElement(tag);
  for (const k in attrs || {}) {
    if (k === 'class') e.className = attrs[k];
    else if (k === 'text') e.textContent = attrs[k];
    else if (k.startsWith('on')) e.addEventListener(k.slice(2), attrs[k]);
    else e.setAttribute(k, attrs[k]);
  }
  for (const c of kids) if (c != null) e.append(c);
  return e;
}
// Appends many children at once (a spread of a long list would overflow the call stack).
export function fill(parent, items) {
  const frag = document.createDocumentFragment();
  for (const c of items) if (c != null) frag.append(c);
  parent.replaceChildren(frag);
  return parent;
}
export const fmt = (n) => Number(n).toLocaleString(LANG === 'en' ? 'en-US' : LANG);
export const body = (id) => document.querySelector('#' + id + ' > .body');
export const plural = (n, one, many) => fmt(n) + ' ' + (n === 1 ? one : many);
