import { type Styles, Text } from "@react-pdf/renderer";
import type { ComponentProps } from "react";
import { fontFamilyFor } from "./drawable-text";

type Style = Styles[string];
type TextProps = Omit<ComponentProps<typeof Text>, "children" | "style"> & { children: string; style?: Style | Style[] };

/** A text in the family that draws every one of its characters. */
export function DrawnText({ children, style = [], ...props }: TextProps) {
  return (
    <Text style={[...[style].flat(), { fontFamily: fontFamilyFor(children) }]} {...props}>
      {children}
    </Text>
  );
}
