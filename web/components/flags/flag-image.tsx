import { useState } from "react";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { flagImagePath } from "./flag-codes";

export interface FlagImageProps {
  code: string | null | undefined;
  width?: number;
  height?: number;
  className?: string;
}

export function FlagImage({ code, width = 20, height = 14, className }: FlagImageProps) {
  // Remembering which code failed (not just that one did) shows the image again
  // as soon as the caller passes a different code.
  const [failedCode, setFailedCode] = useState<string | null>(null);
  if (!code || failedCode === code) return null;
  return (
    <img
      src={flagImagePath(code)}
      alt={code}
      width={width}
      height={height}
      style={{ width, height }}
      className={mergeClassNames("inline-block shrink-0 rounded-sm object-cover", className)}
      onError={() => setFailedCode(code)}
    />
  );
}
