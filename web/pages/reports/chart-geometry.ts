import { scaleLinear } from "d3-scale";
import { arc, pie } from "d3-shape";

/** A box in a chart's own pixels, from its top left corner. */
export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A value axis from 0 to a round number at or above `largest`, `length` pixels long. */
export interface ValueAxis {
  /** The distance of a value from 0 along the axis. */
  at: (value: number) => number;
  /** The values written along the axis, whole numbers only, since scores and counts are. */
  ticks: number[];
}

export function valueAxis(largest: number, length: number): ValueAxis {
  const scale = scaleLinear()
    .domain([0, Math.max(largest, 1)])
    .nice(4)
    .range([0, length]);
  return { at: (value) => scale(value), ticks: scale.ticks(4).filter(Number.isInteger) };
}

/** `count` equal bands along `length` pixels, each with the middle of its room. */
export interface Bands {
  size: number;
  start: (index: number) => number;
  middle: (index: number) => number;
  /** The band at a distance along them, or null outside them. */
  at: (distance: number) => number | null;
}

export function bands(count: number, length: number): Bands {
  const size = count > 0 ? length / count : length;
  return {
    size,
    start: (index) => index * size,
    middle: (index) => (index + 0.5) * size,
    at: (distance) => {
      const index = Math.floor(distance / size);
      return distance >= 0 && index < count ? index : null;
    },
  };
}

// A tenth of each band stays free at either side of its bars.
const bandGap = 0.1;

/** The room of each of `bars` bars `gap` pixels apart within a band of `band` pixels: the first bar's offset and each bar's width. */
export function barsInBand(band: number, bars: number, gap: number): { offset: number; width: number } {
  const offset = band * bandGap;
  return { offset, width: Math.max(0, (band - 2 * offset - (bars - 1) * gap) / bars) };
}

/**
 * The outline of a bar with its two corners at the value's end rounded by
 * `radius` (smaller where the bar is too short or thin for it). A bar along
 * x grows to the right; one along y grows upwards from its box's bottom.
 */
export function barPath({ x, y, width, height }: Box, radius: number, along: "x" | "y"): string {
  if (width <= 0 || height <= 0) return "";
  const r = Math.min(radius, along === "x" ? Math.min(width, height / 2) : Math.min(height, width / 2));
  if (along === "x") {
    const end = x + width;
    return `M${x},${y}H${end - r}A${r},${r} 0 0 1 ${end},${y + r}V${y + height - r}A${r},${r} 0 0 1 ${end - r},${y + height}H${x}Z`;
  }
  const bottom = y + height;
  return `M${x},${bottom}V${y + r}A${r},${r} 0 0 1 ${x + r},${y}H${x + width - r}A${r},${r} 0 0 1 ${x + width},${y + r}V${bottom}Z`;
}

/** A doughnut's slice: its outline around the centre (empty for a value of 0) and its angles (radians, clockwise from twelve). */
export interface Slice {
  path: string;
  start: number;
  end: number;
}

const degree = Math.PI / 180;
// From three o'clock, counter-clockwise, as the slices have always been laid out.
const firstAngle = 90 * degree;

/** The slices of a doughnut of `values`, with `gap` degrees between two of them. */
export function doughnutSlices(values: number[], inner: number, outer: number, gap: number): Slice[] {
  const layout = pie<number>()
    .sort(null)
    .value((value) => value)
    .startAngle(firstAngle)
    .endAngle(firstAngle - 360 * degree)
    .padAngle(values.filter((value) => value > 0).length > 1 ? gap * degree : 0);
  const outline = arc().innerRadius(inner).outerRadius(outer);
  return layout(values).map((slice) => ({
    path: slice.value > 0 ? (outline({ ...slice, innerRadius: inner, outerRadius: outer }) ?? "") : "",
    start: Math.min(slice.startAngle, slice.endAngle),
    end: Math.max(slice.startAngle, slice.endAngle),
  }));
}

/** The slice at a point (dx, dy) from the centre, or null off the ring. */
export function sliceAt(slices: Slice[], dx: number, dy: number, inner: number, outer: number): number | null {
  const distance = Math.hypot(dx, dy);
  if (distance < inner || distance > outer) return null;
  // Clockwise from twelve, in the turn below the first slice's start.
  const turn = 2 * Math.PI;
  const lowest = Math.min(...slices.map((slice) => slice.start));
  let angle = Math.atan2(dx, -dy);
  while (angle < lowest) angle += turn;
  while (angle >= lowest + turn) angle -= turn;
  const index = slices.findIndex((slice) => slice.path !== "" && angle >= slice.start && angle < slice.end);
  return index >= 0 ? index : null;
}

/** The point at `radius` from the centre in the middle of a slice. */
export function sliceMiddle(slice: Slice, radius: number): { dx: number; dy: number } {
  const angle = (slice.start + slice.end) / 2;
  return { dx: radius * Math.sin(angle), dy: -radius * Math.cos(angle) };
}
