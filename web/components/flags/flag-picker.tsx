import { X } from "lucide-react";
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { ScrollArea } from "@/components/ui/scroll-area";
import { filterFlagCodes } from "./flag-codes";
import { FlagImage } from "./flag-image";

export interface FlagPickerProps {
  value: string | null | undefined;
  onChange: (code: string | undefined) => void;
}

export function FlagPicker({ value, onChange }: FlagPickerProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  // Kept across openings: only choosing a flag empties it.
  const [filterText, setFilterText] = useState("");
  const filterInput = useRef<HTMLInputElement>(null);

  const choose = (code: string) => {
    onChange(code);
    setOpen(false);
    setFilterText("");
  };
  const clear = () => {
    onChange(undefined);
    setOpen(false);
  };

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="outline"
          size="sm"
          className="h-9 gap-1.5 px-2"
          aria-label={value ? `${t("tournament.flag")} ${value.toUpperCase()}` : t("tournament.flag")}
        >
          {value ? (
            <>
              <FlagImage code={value} width={24} height={16} />
              <span className="text-xs">{value.toUpperCase()}</span>
            </>
          ) : (
            <span aria-hidden className="text-muted-foreground">
              🏳
            </span>
          )}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="start"
        className="w-72 p-2"
        aria-label={t("tournament.flag")}
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          filterInput.current?.focus();
        }}
      >
        <div className="mb-2 flex items-center gap-1">
          <Input
            ref={filterInput}
            value={filterText}
            onChange={(event) => setFilterText(event.target.value)}
            placeholder="Filter..."
            aria-label={t("tournament.flag")}
            className="h-8"
          />
          {value && (
            <Button
              type="button"
              variant="ghost"
              size="icon"
              className="size-8 shrink-0"
              aria-label={t("tournament.removeFlag")}
              title={t("tournament.removeFlag")}
              onClick={clear}
            >
              <X />
            </Button>
          )}
        </div>
        <ScrollArea className="h-48">
          <div className="grid grid-cols-8 gap-1 pr-2.5">
            {filterFlagCodes(filterText).map((code) => (
              <button
                key={code}
                type="button"
                title={code.toUpperCase()}
                aria-label={code.toUpperCase()}
                onClick={() => choose(code)}
                className={mergeClassNames(
                  "flex h-7 items-center justify-center rounded border border-transparent hover:bg-accent",
                  code === value && "border-primary bg-accent",
                )}
              >
                <FlagImage code={code} width={24} height={16} />
              </button>
            ))}
          </div>
        </ScrollArea>
      </PopoverContent>
    </Popover>
  );
}
