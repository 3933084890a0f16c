// Records as the program sends them (snake_case keys, every member present,
// null where a value is absent) and the form records the interface sends.

export interface Tournament {
  id: string;
  name: string;
  location: string;
  date: string;
  description: string | null;
  organizer: string;
  tournament_director: string;
  referee: string;
  logo_path: string | null;
  currency: string;
  is_active: boolean;
  created_at: string;
  updated_at: string;
}

export interface Country {
  id: string;
  tournament_id: string;
  name: string;
  abbreviation: string;
  flag_code: string | null;
  created_at: string;
  updated_at: string;
}

// Bow classes and age classes share one layout.
export interface ClassRecord {
  id: string;
  tournament_id: string;
  name: string;
  sort_order: number;
  created_at: string;
  updated_at: string;
}
export type BowClass = ClassRecord;
export type AgeClass = ClassRecord;

export type Gender = "male" | "female" | "diverse" | "unknown";

export interface Participant {
  id: string;
  tournament_id: string;
  first_name: string;
  last_name: string;
  club: string;
  country_id: string | null;
  bow_class_id: string | null;
  age_class_id: string | null;
  group_name: string | null;
  gender: string | null;
  has_license: boolean;
  is_guest: boolean;
  is_active: boolean;
  is_paid: boolean;
  paid_date: string | null;
  // null only when the stored amount is not a finite number
  paid_amount: number | null;
  email: string | null;
  phone: string | null;
  count_20s_r1: number;
  count_18s_r1: number;
  count_20s_r2: number;
  count_18s_r2: number;
  score_round1: number;
  score_round2: number;
  score_total: number;
  notes: string | null;
  checked_in: boolean;
  checked_in_at: string | null;
  created_at: string;
  updated_at: string;
  country_name: string | null;
  country_abbreviation: string | null;
  country_flag_code: string | null;
  bow_class_name: string | null;
  age_class_name: string | null;
}

export interface ParticipantStats {
  total: number;
  active: number;
  inactive: number;
  guests: number;
  licensed: number;
  paid: number;
  unpaid: number;
  checked_in: number;
}

export interface ReportEntry {
  placement: number;
  participant_id: string;
  first_name: string;
  last_name: string;
  club: string;
  gender: string | null;
  country_name: string;
  country_abbreviation: string;
  country_flag_code: string | null;
  bow_class_name: string;
  age_class_name: string;
  count_20s_r1: number;
  count_18s_r1: number;
  count_20s_r2: number;
  count_18s_r2: number;
  score_round1: number;
  score_round2: number;
  score_total: number;
  has_license: boolean;
  is_guest: boolean;
}

export interface ReportGroup {
  bow_class: string;
  age_class: string;
  gender: string;
  entries: ReportEntry[];
}

export interface ReportData {
  tournament_name: string;
  tournament_location: string;
  tournament_date: string;
  tournament_organizer: string;
  tournament_director: string;
  referee: string;
  generated_at: string;
  total_participants: number;
  groups: ReportGroup[];
}

export type ReportType = "overall" | "winners" | "guests";

// Optional members may be left out or sent as null; both mean "no value".
export interface TournamentFormData {
  name: string;
  location: string;
  date: string;
  description?: string | null;
  organizer: string;
  tournament_director: string;
  referee: string;
  logo_path?: string | null;
  currency?: string | null;
}

export interface ParticipantFormData {
  first_name: string;
  last_name: string;
  club: string;
  country_id?: string | null;
  bow_class_id?: string | null;
  age_class_id?: string | null;
  group_name?: string | null;
  gender?: string | null;
  has_license: boolean;
  is_guest: boolean;
  is_active: boolean;
  is_paid: boolean;
  paid_date?: string | null;
  paid_amount?: number | null;
  email?: string | null;
  phone?: string | null;
  notes?: string | null;
  count_20s_r1?: number | null;
  count_18s_r1?: number | null;
  count_20s_r2?: number | null;
  count_18s_r2?: number | null;
  score_total?: number | null;
}

/** The six score values of a participant as a save read them. */
export type ScoreValues = Pick<
  Participant,
  "count_20s_r1" | "count_18s_r1" | "count_20s_r2" | "count_18s_r2" | "score_round1" | "score_round2"
>;

export interface CountryFormData {
  name: string;
  abbreviation: string;
  flag_code?: string | null;
}

export interface ClassFormData {
  name: string;
  sort_order?: number | null;
}
export type BowClassFormData = ClassFormData;
export type AgeClassFormData = ClassFormData;

// The stored settings: one text value per row; "schema_version" is among them.
export type SettingKey =
  | "language"
  | "theme"
  | "fullscreen"
  | "auto_backup"
  | "currency"
  | "default_entry_fee";

export type AppSettings = Partial<Record<SettingKey | "schema_version", string>> &
  Record<string, string>;
