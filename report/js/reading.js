// A message of the run or of the program (kept as it was written: "Error1", "runtime error in
// line 5: ...") with its reading in the page's language, from the data's `reading`.
import { sayText } from './catalog.js';

// The message, and beside it its reading where that says it in other words.
export function withReading(message, reading) {
  const words = reading ? sayText(reading.key, reading) : '';
  return words && words !== message ? sayText('message.withreading', { message: message, words: words }) : message;
}
