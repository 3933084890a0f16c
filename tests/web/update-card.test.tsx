import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { UpdateCard } from "@/components/update/update-card";
import { useUpdateStore } from "@/components/update/update-store";
import { answerCommands, commandNames } from "./tournaments-fixture";
import { feedAnswers, release } from "./update-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { error: vi.fn() } }));
vi.mock("@/api/platform", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/api/platform")>()),
  links: (await import("./update-fixture")).makerLinks,
}));

beforeEach(() => {
  vi.clearAllMocks();
  useUpdateStore.setState({ updateAvailable: null, checking: false });
});
afterEach(() => vi.useRealTimers());

describe("automatic check", () => {
  test("asks the feed 5000 ms after the card's place is shown, then shows the release", async () => {
    vi.useFakeTimers();
    feedAnswers(200, release());
    render(<UpdateCard collapsed={false} />);
    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(commandNames()).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByText("Update verfügbar")).toBeInTheDocument();
    expect(screen.getByText("v1.0.8 – Fehlerbehebungen")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Herunterladen" })).toBeInTheDocument();
  });

  test("leaving before the timer fires cancels the check", async () => {
    vi.useFakeTimers();
    feedAnswers(200, release());
    const { unmount } = render(<UpdateCard collapsed={false} />);
    unmount();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(commandNames()).toEqual([]);
  });
});

describe("the card", () => {
  test("without notes shows only the version, and the close button dismisses it", async () => {
    useUpdateStore.setState({ updateAvailable: release({ version: "2.0.0", notes: "" }) });
    const user = userEvent.setup({ delay: null });
    render(<UpdateCard collapsed={false} />);
    expect(screen.getByText("v2.0.0")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Schließen" }));
    expect(screen.queryByTestId("update-card")).not.toBeInTheDocument();
    expect(useUpdateStore.getState().updateAvailable).toBeNull();
  });

  test("collapsed, it is one download button with the version in its tooltip and no dismiss", async () => {
    useUpdateStore.setState({ updateAvailable: release() });
    answerCommands({ "plugin:shell|open": () => null, "plugin:process|exit": () => null });
    const user = userEvent.setup({ delay: null });
    render(<UpdateCard collapsed />);
    const card = screen.getByTestId("update-card");
    expect(card.querySelectorAll("button")).toHaveLength(1);
    expect(screen.queryByText("Update verfügbar")).not.toBeInTheDocument();
    const download = screen.getByRole("button", { name: "Update 1.0.8 verfügbar" });
    await user.hover(download);
    expect(await screen.findByRole("tooltip")).toHaveTextContent("Update 1.0.8 verfügbar");
    await user.click(download);
    await vi.waitFor(() => expect(commandNames()).toEqual(["plugin:shell|open", "plugin:process|exit"]));
  });

  test("a download the browser cannot take keeps the card and says why, with the address", async () => {
    useUpdateStore.setState({ updateAvailable: release() });
    answerCommands({
      "plugin:shell|open": () => {
        throw "No application is registered as handling this file";
      },
    });
    const user = userEvent.setup({ delay: null });
    render(<UpdateCard collapsed={false} />);
    await user.click(screen.getByRole("button", { name: "Herunterladen" }));
    await vi.waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(
        "Der Download konnte nicht geöffnet werden: No application is registered as handling this file",
        { description: "https://velmora.example.com/download/1.0.8" },
      ),
    );
    expect(commandNames()).toEqual(["plugin:shell|open"]);
    expect(screen.getByTestId("update-card")).toBeInTheDocument();
  });
});
