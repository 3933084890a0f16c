import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Users } from "lucide-react";
import { describe, expect, test, vi } from "vitest";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { StatCard } from "@/components/ui/stat-card";

type User = ReturnType<typeof userEvent.setup>;

describe("ConfirmDialog", () => {
  const setup = () => {
    const events: string[] = [];
    const onConfirm = vi.fn(() => events.push("confirm"));
    const onOpenChange = vi.fn((open: boolean) => events.push(`open:${open}`));
    render(
      <ConfirmDialog open onOpenChange={onOpenChange} title="Turnier löschen" description="Sicher?" onConfirm={onConfirm} variant="destructive" />,
    );
    return { events, onConfirm, user: userEvent.setup() };
  };

  test("confirming calls onConfirm once and closes in the same step", async () => {
    const { events, user } = setup();
    await user.click(screen.getByRole("button", { name: "Bestätigen" }));
    expect(events).toEqual(["confirm", "open:false"]);
  });

  test.each([
    { way: "the cancel button", act: (user: User) => user.click(screen.getByRole("button", { name: "Abbrechen" })) },
    { way: "Escape", act: (user: User) => user.keyboard("{Escape}") },
    { way: "the close cross", act: (user: User) => user.click(screen.getByRole("button", { name: "Close" })) },
  ])("$way closes without confirming", async ({ act }) => {
    const { events, onConfirm, user } = setup();
    await act(user);
    expect(onConfirm).not.toHaveBeenCalled();
    expect(events).toEqual(["open:false"]);
  });
});

describe("StatCard", () => {
  test("with onClick it is a keyboard-reachable button; without, nothing to focus", async () => {
    const onClick = vi.fn();
    const user = userEvent.setup();
    const { rerender } = render(<StatCard title="Gesamt" value={12} icon={Users} onClick={onClick} />);
    await user.tab();
    expect(screen.getByRole("button")).toHaveFocus();
    await user.keyboard("{Enter}");
    expect(onClick).toHaveBeenCalledOnce();

    rerender(<StatCard title="Gesamt" value={12} icon={Users} />);
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
    await user.tab();
    expect(document.body).toHaveFocus();
  });
});
