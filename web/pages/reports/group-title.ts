import type { ReportGroup } from "@/api/types";

type GroupKey = Pick<ReportGroup, "bow_class" | "age_class" | "gender">;

/** The non-empty parts of a group's key, bow class first. */
export function groupTitleParts({ bow_class, age_class, gender }: GroupKey): string[] {
  return [bow_class, ...[age_class, gender].filter((part) => part !== "")];
}

export function formatGroupTitle(group: GroupKey): string {
  return groupTitleParts(group).join(" / ");
}
