import { fireEvent, render, screen } from "@testing-library/react";
import { expect, test } from "vitest";
import { FlagImage } from "@/components/flags/flag-image";

test("an image that fails to load hides, and a new code shows again", () => {
  const { rerender } = render(<FlagImage code="zz" />);
  fireEvent.error(screen.getByAltText("zz"));
  expect(screen.queryByAltText("zz")).toBeNull();

  rerender(<FlagImage code="at" />);
  expect(screen.getByAltText("at")).toHaveAttribute("src", "/flags/at.png");
});

test("no code shows nothing", () => {
  const { container } = render(<FlagImage code="" />);
  expect(container).toBeEmptyDOMElement();
});
