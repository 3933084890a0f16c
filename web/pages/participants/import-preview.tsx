import { useTranslation } from "react-i18next";
import { Badge } from "@/components/ui/badge";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { importColumns, isYes, type ImportRow } from "./import-rows";
import type { ImportSummary } from "./import-session";

const textColumns = [
  importColumns.firstName,
  importColumns.lastName,
  importColumns.club,
  importColumns.gender,
  importColumns.country,
  importColumns.bowClass,
  importColumns.ageClass,
  importColumns.group,
];
const flagColumns = [
  { column: importColumns.license, variant: "default" },
  { column: importColumns.guest, variant: "secondary" },
  { column: importColumns.paid, variant: "default" },
] as const;

// The raw cell as the file holds it, not the import's reading of it.
const rawText = (row: ImportRow, column: string) => String(row[column] ?? "");

export interface ImportPreviewProps {
  summary: ImportSummary;
}

export function ImportPreview({ summary }: ImportPreviewProps) {
  const { t } = useTranslation();
  const { count, duplicates, preview } = summary;
  const further = count - preview.length;

  return (
    <div className="space-y-2">
      <div className="flex items-center justify-between gap-2">
        <h4 className="text-sm font-medium">{t("participant.importPreview")}</h4>
        <div className="flex gap-2">
          {duplicates > 0 && (
            <Badge variant="destructive">
              {duplicates} {t("participant.importDuplicates")}
            </Badge>
          )}
          <Badge variant="outline">
            {count} {t("common.entries")}
          </Badge>
        </div>
      </div>
      {/* Small print, and long texts wrapped between words, so all eleven columns fit the dialog. */}
      <div className="max-h-64 overflow-auto rounded-md border">
        <Table className="text-xs">
          <TableHeader>
            <TableRow>
              {[...textColumns, ...flagColumns.map((flag) => flag.column)].map((column) => (
                <TableHead key={column} className="h-8 px-1.5 whitespace-nowrap">
                  {column}
                </TableHead>
              ))}
            </TableRow>
          </TableHeader>
          <TableBody>
            {preview.map(({ row, duplicate }, index) => {
              return (
                <TableRow key={index} className={mergeClassNames(duplicate && "bg-amber-50 dark:bg-amber-950/30")}>
                  {textColumns.map((column, columnIndex) => (
                    <TableCell key={column} className="px-1.5 wrap-break-word">
                      {rawText(row, column)}
                      {columnIndex === 0 && duplicate && (
                        <Badge variant="destructive" className="ml-1 px-1 py-0 text-[10px]">
                          !
                        </Badge>
                      )}
                    </TableCell>
                  ))}
                  {flagColumns.map(({ column, variant }) => (
                    <TableCell key={column} className="px-1.5">
                      {isYes(row[column]) ? (
                        <Badge variant={variant}>{t("common.yes")}</Badge>
                      ) : (
                        <span className="text-xs text-muted-foreground">{t("common.no")}</span>
                      )}
                    </TableCell>
                  ))}
                </TableRow>
              );
            })}
          </TableBody>
        </Table>
      </div>
      {further > 0 && (
        <p className="text-center text-xs text-muted-foreground">
          ... {further} {t("common.entries")}
        </p>
      )}
    </div>
  );
}
