import type { ReportData } from "@/api/types";
import { flagImagePath } from "@/components/flags/flag-codes";

export type FlagImages = Record<string, string>;

// The picture formats the PDF renderer draws.
const drawableImageTypes = new Set(["image/png", "image/jpeg"]);

function readAsDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("no image data"));
    reader.onerror = () => reject(reader.error ?? new Error("no image data"));
    reader.readAsDataURL(blob);
  });
}

function reportFlagCodes(report: ReportData): string[] {
  const codes = report.groups.flatMap((group) => group.entries.map((entry) => entry.country_flag_code));
  return [...new Set(codes.filter((code): code is string => !!code))];
}

/**
 * Flag images as data URLs for the PDF renderer, each fetched once from the
 * program's own assets and kept for as long as the cache lives.
 */
export function createFlagImageCache() {
  const images: FlagImages = {};

  async function loadFlagDataUrl(code: string): Promise<string> {
    const cached = images[code];
    if (cached) return cached;
    const response = await fetch(flagImagePath(code));
    // A code without a picture is answered with the host page, which is no flag.
    const blob = response.ok ? await response.blob() : null;
    if (!blob || !drawableImageTypes.has(blob.type)) throw new Error(`no flag image for ${code}`);
    const dataUrl = await readAsDataUrl(blob);
    images[code] = dataUrl;
    return dataUrl;
  }

  // A flag that cannot be loaded is left out; the document then shows the text alone.
  async function collectFlagImages(report: ReportData): Promise<FlagImages> {
    const codes = reportFlagCodes(report);
    const loaded = await Promise.allSettled(codes.map(loadFlagDataUrl));
    const found: FlagImages = {};
    loaded.forEach((result, index) => {
      if (result.status === "fulfilled") found[codes[index]] = result.value;
    });
    return found;
  }

  return { loadFlagDataUrl, collectFlagImages };
}
