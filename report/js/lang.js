// The language the page speaks: one catalog per language (report/lang/*.json), all of them put
// into the page at build time as one JSON object by language code. The page's `lang` parameter
// picks one (#lang=ru), else the first of the browser's languages that has a catalog, else English.
import { pageParams } from './fragment.js';

function readCatalogs() {
  const node = typeof document === 'undefined' ? null : document.getElementById('ctrans-lang');
  try {
    return node ? JSON.parse(node.textContent) : {};
  } catch (e) {
    return {};
  }
}

export const CATALOGS = readCatalogs();

// The code of the first language of `wanted` (codes such as "ru-RU") that has a catalog.
export function chooseLanguage(asked, wanted) {
  const have = (code) => Object.prototype.hasOwnProperty.call(CATALOGS, code);
  if (asked && have(asked.toLowerCase())) return asked.toLowerCase();
  for (const w of wanted || []) {
    const code = String(w).toLowerCase().split(/[-_]/)[0];
    if (have(code)) return code;
  }
  return 'en';
}

const nav = typeof navigator === 'undefined' ? [] : navigator.languages || [navigator.language];
export const LANG = chooseLanguage(pageParams().get('lang'), nav);
if (typeof document !== 'undefined') document.documentElement.lang = LANG;
