import { CircleAlert, CreditCard, LogIn, Star, UserCheck, Users, UserX, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import type { ParticipantStats } from "@/api/types";
import { StatCard, type StatCardVariant } from "@/components/ui/stat-card";

type StatCardSpec = {
  titleKey: string;
  count: keyof ParticipantStats;
  icon: LucideIcon;
  variant: (value: number) => StatCardVariant;
  filter: string;
};

const always = (variant: StatCardVariant) => () => variant;
const whenAboveZero = (variant: StatCardVariant) => (value: number) => (value > 0 ? variant : "default");

// Each card leads to the participants page filtered by the count it shows.
const statCards: readonly StatCardSpec[] = [
  { titleKey: "dashboard.stats.total", count: "total", icon: Users, variant: always("default"), filter: "all" },
  { titleKey: "dashboard.stats.active", count: "active", icon: UserCheck, variant: always("success"), filter: "active" },
  { titleKey: "dashboard.stats.guests", count: "guests", icon: Star, variant: always("default"), filter: "guests" },
  { titleKey: "dashboard.stats.licensed", count: "licensed", icon: CreditCard, variant: always("default"), filter: "licensed" },
  { titleKey: "dashboard.stats.paid", count: "paid", icon: CreditCard, variant: always("success"), filter: "paid" },
  { titleKey: "dashboard.stats.unpaid", count: "unpaid", icon: CircleAlert, variant: whenAboveZero("warning"), filter: "unpaid" },
  { titleKey: "dashboard.stats.inactive", count: "inactive", icon: UserX, variant: whenAboveZero("destructive"), filter: "inactive" },
  { titleKey: "dashboard.stats.checkedIn", count: "checked_in", icon: LogIn, variant: always("default"), filter: "checkedIn" },
];

export function StatCards({ statistics }: { statistics: ParticipantStats }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <div className="grid grid-cols-2 gap-4">
      {statCards.map(({ titleKey, count, icon, variant, filter }) => (
        <StatCard
          key={count}
          title={t(titleKey)}
          value={statistics[count]}
          icon={icon}
          variant={variant(statistics[count])}
          onClick={() => navigate(`/participants?filter=${filter}`)}
        />
      ))}
    </div>
  );
}
