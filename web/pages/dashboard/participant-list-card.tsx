import { Users } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import type { Participant } from "@/api/types";
import { ParticipantLines, ParticipantScore } from "@/components/participant-search/participant-lines";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";

// However many participants there are, the list draws no more rows than this.
const MAX_ROWS = 100;

type ParticipantListCardProps = {
  participants: Participant[];
  onOpen: (participant: Participant) => void;
};

export function ParticipantListCard({ participants, onOpen }: ParticipantListCardProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const countText = `${participants.length} ${t("common.entries")}`;
  return (
    <Card className="lg:col-span-2">
      <CardHeader className="flex-row items-center justify-between space-y-0">
        <CardTitle className="flex items-center gap-2">
          <Users className="size-5" />
          {t("participant.title")}
        </CardTitle>
        <Badge variant="secondary">{countText}</Badge>
      </CardHeader>
      <CardContent>
        {participants.length === 0 ? (
          <p className="py-8 text-center text-muted-foreground">{t("participant.noParticipants")}</p>
        ) : (
          <ul className="max-h-[calc(100vh-22rem)] divide-y overflow-y-auto">
            {participants.slice(0, MAX_ROWS).map((participant) => (
              <li key={participant.id}>
                <button
                  type="button"
                  className="flex w-full items-center gap-3 px-2 py-2 text-left text-sm transition-colors hover:bg-muted/50"
                  onClick={() => onOpen(participant)}
                >
                  <ParticipantLines participant={participant} />
                  <div className="flex shrink-0 items-center gap-2">
                    {participant.bow_class_name && <Badge variant="secondary">{participant.bow_class_name}</Badge>}
                    {participant.age_class_name && <Badge variant="outline">{participant.age_class_name}</Badge>}
                    {participant.is_guest && (
                      <Badge variant="outline" className="border-warning text-warning">
                        {t("participant.guest")}
                      </Badge>
                    )}
                    <ParticipantScore participant={participant} />
                  </div>
                </button>
              </li>
            ))}
          </ul>
        )}
        {participants.length > MAX_ROWS && (
          <div className="pt-3 text-center">
            <Button variant="link" size="sm" onClick={() => navigate("/participants")}>
              {countText} →
            </Button>
          </div>
        )}
      </CardContent>
    </Card>
  );
}
