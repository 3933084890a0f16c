// A tournament of a given size in a running program: the demo classes and
// countries (with flags, so rows show them) and imported participants spread
// over them, nine in ten paid, most with scores.
import { createActiveTournament, demoTournament, succeed } from "../../tests/e2e/harness.mjs";

const firstNames = ["Anna", "Bernd", "Clara", "David", "Eva", "Felix", "Greta", "Hannes", "Ida", "Jonas", "Kira", "Lukas", "Mia", "Noah", "Olga", "Paul", "Rita", "Simon", "Tina", "Uwe"];
const lastNames = ["Adler", "Bauer", "Conrad", "Dietrich", "Ebert", "Fischer", "Graf", "Hoffmann", "Jäger", "Keller", "Lorenz", "Maier", "Neumann", "Otto", "Peters", "Richter", "Schulz", "Thiel", "Vogel", "Wolf", "Zimmermann"];
const genders = ["male", "female", "diverse"];

// A fixed sequence, so every run measures the same rows.
function numbers(seed) {
  let state = seed;
  return (below) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % below;
  };
}

function records(count, countries, bowClasses, ageClasses) {
  const pick = numbers(count);
  return Array.from({ length: count }, (_, index) => {
    const scored = pick(10) < 8;
    const round = () => (scored ? 150 + pick(250) : 0);
    const [r1, r2] = [round(), round()];
    return {
      first_name: firstNames[pick(firstNames.length)],
      last_name: `${lastNames[pick(lastNames.length)]} ${index + 1}`,
      club: `BSV Verein ${1 + pick(120)}`,
      country_id: countries[pick(countries.length)].id,
      bow_class_id: bowClasses[pick(bowClasses.length)].id,
      age_class_id: ageClasses[pick(ageClasses.length)].id,
      gender: genders[pick(genders.length)],
      has_license: pick(2) === 0,
      is_guest: pick(20) === 0,
      is_active: true,
      is_paid: pick(10) !== 0,
      count_20s_r1: scored ? pick(15) : 0,
      count_18s_r1: scored ? pick(15) : 0,
      count_20s_r2: scored ? pick(15) : 0,
      count_18s_r2: scored ? pick(15) : 0,
      score_total: r1 + r2,
    };
  });
}

// Creates the active tournament of `size` participants; gives its id and participants as stored.
export async function createTournamentOfSize(driver, size) {
  const tournamentId = await createActiveTournament(driver, { ...demoTournament, name: `Benchmark ${size}` }, { demo: true });
  const countries = await succeed(driver, "get_countries", { tournamentId });
  for (const country of countries) {
    const data = { name: country.name, abbreviation: country.abbreviation, flag_code: country.abbreviation.toLowerCase() };
    await succeed(driver, "update_country", { id: country.id, data });
  }
  const bowClasses = await succeed(driver, "get_bow_classes", { tournamentId });
  const ageClasses = await succeed(driver, "get_age_classes", { tournamentId });
  const demo = (await succeed(driver, "get_participants", { tournamentId })).length;
  const participants = records(size - demo, countries, bowClasses, ageClasses);
  await succeed(driver, "import_participants", { tournamentId, participants });
  return { tournamentId, participants: await succeed(driver, "get_participants", { tournamentId }) };
}
