import { type ComponentProps, type CSSProperties, type KeyboardEvent, type PointerEvent, type ReactNode, type Ref, useEffect, useId, useRef, useState } from "react";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import type { Box } from "./chart-geometry";

// A chart draws its shapes in SVG and its words as the page's own text, which the
// engine lays out many times faster than SVG text: a chart of 75 groups has some 150 words.

/** What the tooltip of one item says: a title and a line for each value. */
export interface ChartTip {
  title?: string;
  lines: { name: string; value: string; color?: string }[];
}

interface ChartFrameProps {
  width: number;
  height: number;
  /** The chart's name, for the keyboard's and the reader's sake. */
  label: string;
  count: number;
  /** The item under a point in the chart's own pixels, or null. */
  itemAt: (x: number, y: number) => number | null;
  /** Where the tooltip of an item chosen from the keyboard stands. */
  anchorOf: (index: number) => { x: number; y: number };
  tipOf: (index: number) => ChartTip;
  /** The band shaded behind an item while its tooltip shows. */
  cursorOf?: (index: number) => Box;
  children: ReactNode;
}

interface Active {
  index: number;
  x: number;
  y: number;
  /** Chosen from the keyboard rather than under the pointer. */
  byKey: boolean;
}

const tooltipBox: CSSProperties = {
  borderRadius: 8,
  border: "1px solid var(--color-border)",
  backgroundColor: "var(--color-popover)",
  color: "var(--color-popover-foreground)",
};
// The tooltip keeps this far from the pointer, on the side of the chart with more room.
const tipOffset = 10;

function tipPlace({ x, y }: Active, width: number, height: number): CSSProperties {
  return {
    ...tooltipBox,
    ...(x <= width / 2 ? { left: x + tipOffset } : { right: width - x + tipOffset }),
    ...(y <= height / 2 ? { top: y + tipOffset } : { bottom: height - y + tipOffset }),
  };
}

function ChartTooltip({ id, tip, style, ref }: { id: string; tip: ChartTip; style: CSSProperties; ref: Ref<HTMLDivElement> }) {
  return (
    <div ref={ref} id={id} role="tooltip" data-testid="chart-tooltip" className="pointer-events-none absolute z-10 whitespace-nowrap p-2.5" style={style}>
      {tip.title && <p>{tip.title}</p>}
      <ul>
        {tip.lines.map((line) => (
          <li key={line.name} data-testid="chart-tooltip-line" className="pt-1" style={{ color: line.color ?? "var(--color-popover-foreground)" }}>
            {line.name} : {line.value}
          </li>
        ))}
      </ul>
    </div>
  );
}

const keySteps: Record<string, (index: number, count: number) => number> = {
  ArrowRight: (index, count) => Math.min(index + 1, count - 1),
  ArrowDown: (index, count) => Math.min(index + 1, count - 1),
  ArrowLeft: (index) => Math.max(index - 1, 0),
  ArrowUp: (index) => Math.max(index - 1, 0),
  Home: () => 0,
  End: (_, count) => count - 1,
};

/**
 * A chart's box: what it draws, and the tooltip of the item under the pointer, or
 * of the item chosen with the arrow keys once the chart has the keyboard's focus.
 * Only the tooltip and its shaded band follow the pointer; the drawing stays as it is.
 */
export function ChartFrame({ width, height, label, count, itemAt, anchorOf, tipOf, cursorOf, children }: ChartFrameProps) {
  const [active, setActive] = useState<Active | null>(null);
  // A click focuses the chart too; only the keyboard's focus opens the first tooltip.
  const pointerDown = useRef(false);
  const tipId = useId();
  const cursorRef = useRef<HTMLDivElement>(null);
  const tipRef = useRef<HTMLDivElement>(null);
  // An item chosen from the keyboard is scrolled into view with its tooltip, as the arrows go down a long chart.
  useEffect(() => {
    if (!active?.byKey) return;
    for (const shown of [cursorRef.current, tipRef.current]) shown?.scrollIntoView?.({ block: "nearest" });
  }, [active]);
  const show = (index: number | null, at?: { x: number; y: number }) =>
    setActive(index === null ? null : { index, ...(at ?? anchorOf(index)), byKey: at === undefined });

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    const at = { x: event.clientX - box.left, y: event.clientY - box.top };
    const index = itemAt(at.x, at.y);
    if (index !== null || active !== null) show(index, at);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape") return setActive(null);
    const step = keySteps[event.key];
    if (!step || count === 0) return;
    event.preventDefault();
    show(step(active?.index ?? -1, count));
  };

  const cursor = active && cursorOf?.(active.index);
  return (
    <div
      className="relative rounded-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
      style={{ width, height }}
      tabIndex={count > 0 ? 0 : undefined}
      role="group"
      aria-label={label}
      aria-describedby={active ? tipId : undefined}
      onPointerMove={onPointerMove}
      onPointerLeave={() => setActive(null)}
      onPointerDown={() => (pointerDown.current = true)}
      onFocus={() => {
        if (!pointerDown.current && count > 0) show(active?.index ?? 0);
        pointerDown.current = false;
      }}
      onBlur={() => {
        pointerDown.current = false;
        setActive(null);
      }}
      onKeyDown={onKeyDown}
    >
      {cursor && <div ref={cursorRef} className="absolute bg-muted" style={{ left: cursor.x, top: cursor.y, width: cursor.width, height: cursor.height }} />}
      {children}
      {active && <ChartTooltip ref={tipRef} id={tipId} tip={tipOf(active.index)} style={tipPlace(active, width, height)} />}
    </div>
  );
}

/** Dashed lines across the chart at the value axis' ticks. */
export function GridLines({ at, from, to, along }: { at: number[]; from: number; to: number; along: "x" | "y" }) {
  return (
    <g className="stroke-border" strokeDasharray="3 3" fill="none">
      {at.map((position) =>
        along === "x" ? (
          <line key={position} x1={position} x2={position} y1={from} y2={to} />
        ) : (
          <line key={position} y1={position} y2={position} x1={from} x2={to} />
        ),
      )}
    </g>
  );
}

/** The shapes' layer, behind the words and the tooltip. */
export function Shapes({ width, height, children }: { width: number; height: number; children: ReactNode }) {
  return (
    <svg className="absolute top-0 left-0 overflow-visible" width={width} height={height} aria-hidden>
      {children}
    </svg>
  );
}

const shifts = { start: "0", middle: "-50%", end: "-100%" } as const;

/**
 * One word in the chart, its line's middle at `y` and its start, middle or end
 * at `x`; turned by `angle` degrees around the end of its line's top, `y` then
 * being that top, as under an axis.
 */
export function ChartWord({
  x,
  y,
  anchor,
  angle = 0,
  className,
  style,
  ...props
}: ComponentProps<"span"> & { x: number; y: number; anchor: keyof typeof shifts; angle?: number }) {
  const placed: CSSProperties =
    angle === 0
      ? { transform: `translate(${shifts[anchor]}, -50%)` }
      : { transform: `translate(-100%, 0) rotate(${angle}deg)`, transformOrigin: "100% 0" };
  return (
    <span
      dir="auto"
      className={mergeClassNames("absolute whitespace-nowrap leading-none text-muted-foreground", className)}
      style={{ left: x, top: y, ...placed, ...style }}
      {...props}
    />
  );
}

/** The legend: a swatch of each series' colour and its name in that colour, centred in rows. */
export function ChartLegend({ entries, className, style }: { entries: { name: string; color: string }[]; className?: string; style?: CSSProperties }) {
  return (
    <ul className={mergeClassNames("flex flex-wrap justify-center gap-x-2.5 text-center text-xs", className)} style={style}>
      {entries.map((entry, index) => (
        <li key={index} className="inline-flex items-center gap-1" style={{ color: entry.color }}>
          {/* Drawn, since paper leaves out the backgrounds of the page's boxes. */}
          <svg className="shrink-0" width="10" height="10" aria-hidden>
            <rect width="10" height="10" fill={entry.color} />
          </svg>
          {entry.name}
        </li>
      ))}
    </ul>
  );
}
