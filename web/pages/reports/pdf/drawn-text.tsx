import { type Styles, Text } from "@react-pdf/renderer";
import type { ComponentProps } from "react";
import { fontFamilyFor } from "./drawable-text";
import { fontFeatures } from "./fonts";

type Style = Styles[string];
type TextProps = Omit<ComponentProps<typeof Text>, "children" | "style"> & { children: string; style?: Style | Style[] };

/** A text in the families that draw every one of its characters, without ligatures. */
export function DrawnText({ children, style = [], ...props }: TextProps) {
  return (
    <Text style={[...[style].flat(), { fontFamily: fontFamilyFor(children), fontFeatureSettings: fontFeatures }]} {...props}>
      {children}
    </Text>
  );
}
