/**
 * Scrolls the grid's box just enough that the cell's whole row stands below
 * the box's fixed header and above its lower edge, and the cell itself is in
 * view sideways. The browser's own scrolling into view knows neither the
 * header over the rows nor the row around a cell.
 */
export function revealCell(box: HTMLElement, cell: HTMLElement, headerHeight: number) {
  const row = cell.closest("tr");
  const column = cell.closest("td");
  if (!row || !column) return;
  const area = box.getBoundingClientRect();
  const top = area.top + box.clientTop + headerHeight;
  const bottom = area.top + box.clientTop + box.clientHeight;
  const rowBox = row.getBoundingClientRect();
  if (rowBox.top < top) box.scrollTop -= top - rowBox.top;
  else if (rowBox.bottom > bottom) box.scrollTop += Math.min(rowBox.bottom - bottom, rowBox.top - top);
  const left = area.left + box.clientLeft;
  const right = left + box.clientWidth;
  const columnBox = column.getBoundingClientRect();
  if (columnBox.left < left) box.scrollLeft -= left - columnBox.left;
  else if (columnBox.right > right) box.scrollLeft += Math.min(columnBox.right - right, columnBox.left - left);
}
