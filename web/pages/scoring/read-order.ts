/**
 * One count for the page's reads of the participant list and the grid's stored
 * saves. A list whose read took its number before a row's save was stored may
 * have been answered from the database as it was before that save.
 */
let last = 0;

export const nextInOrder = () => ++last;
