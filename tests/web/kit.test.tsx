import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Users } from "lucide-react";
import { useState } from "react";
import { describe, expect, test, vi } from "vitest";
import { Button } from "@/components/ui/button";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/components/ui/dropdown-menu";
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
    { way: "the close cross", act: (user: User) => user.click(screen.getByRole("button", { name: "Schließen" })) },
  ])("$way closes without confirming", async ({ act }) => {
    const { events, onConfirm, user } = setup();
    await act(user);
    expect(onConfirm).not.toHaveBeenCalled();
    expect(events).toEqual(["open:false"]);
  });
});

describe("a dialog opened from the page's state", () => {
  // Opened as the pages open theirs: by a button or a menu entry that sets a flag, without a trigger of the dialog's own.
  function Page() {
    const [open, setOpen] = useState(false);
    return (
      <>
        <Button type="button">Davor</Button>
        <Button type="button" onClick={() => setOpen(true)}>
          Hinzufügen
        </Button>
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button type="button">Aktionen</Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent>
            <DropdownMenuItem onClick={() => setOpen(true)}>Bearbeiten</DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
        <ConfirmDialog open={open} onOpenChange={setOpen} title="Löschen" description="Sicher?" onConfirm={() => undefined} />
      </>
    );
  }

  test.each([
    { way: "Escape", close: (user: User) => user.keyboard("{Escape}") },
    { way: "the cancel button", close: (user: User) => user.click(screen.getByRole("button", { name: "Abbrechen" })) },
    { way: "the close cross", close: (user: User) => user.click(screen.getByRole("button", { name: "Schließen" })) },
  ])("closed by $way, it gives the focus back to the button or the menu that opened it", async ({ close }) => {
    const user = userEvent.setup();
    render(<Page />);
    await user.click(screen.getByRole("button", { name: "Hinzufügen" }));
    await close(user);
    await waitFor(() => expect(screen.getByRole("button", { name: "Hinzufügen" })).toHaveFocus());

    await user.click(screen.getByRole("button", { name: "Aktionen" }));
    await user.click(await screen.findByRole("menuitem", { name: "Bearbeiten" }));
    await screen.findByRole("dialog");
    await close(user);
    await waitFor(() => expect(screen.getByRole("button", { name: "Aktionen" })).toHaveFocus());
  });

  test("closed by a key, that key pressed again at once does not open it again; later it does", async () => {
    const now = vi.spyOn(performance, "now").mockReturnValue(1000);
    const user = userEvent.setup();
    render(<Page />);
    const opener = screen.getByRole("button", { name: "Hinzufügen" });
    opener.focus();
    for (const key of ["{Enter}", " "]) {
      now.mockReturnValue(1000);
      await user.keyboard(key);
      await screen.findByRole("dialog");
      await user.keyboard(key);
      await waitFor(() => expect(opener).toHaveFocus());
      await user.keyboard(key);
      expect(screen.queryByRole("dialog")).toBeNull();
      now.mockReturnValue(1600);
      await user.keyboard(key);
      await screen.findByRole("dialog");
      await user.keyboard("{Escape}");
      await waitFor(() => expect(opener).toHaveFocus());
    }
    now.mockRestore();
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
