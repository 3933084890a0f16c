import { type Styles, Text } from "@react-pdf/renderer";
import type { ComponentProps } from "react";
import { fontFamilyFor } from "./drawable-text";
import { fontFeatures } from "./fonts";
import { textDirection } from "./text-direction";

type Style = Styles[string];
type TextProps = Omit<ComponentProps<typeof Text>, "children" | "style"> & { children: string; style?: Style | Style[] };

/** A text in the families that draw every one of its characters, without ligatures, in its own direction. */
export function DrawnText({ children, style = [], ...props }: TextProps) {
  const drawn = { fontFamily: fontFamilyFor(children), fontFeatureSettings: fontFeatures, direction: textDirection(children) };
  return (
    <Text style={[...[style].flat(), drawn]} {...props}>
      {children}
    </Text>
  );
}
