// Which languages can be read, and which voice reads a language.

export interface VoiceLike {
  lang: string;
  name: string;
  default?: boolean;
}

const ALWAYS = ['en', 'en-GB', 'en-US'];

const primary = (lang: string) => lang.split(/[-_]/)[0]!.toLowerCase();
const normal = (lang: string) => lang.replace('_', '-');

/** The voices' languages, their primary subtags, and English in its common forms; sorted. */
export function supportedLanguages(voices: readonly VoiceLike[]): string[] {
  const found = new Set<string>(ALWAYS);
  for (const voice of voices) {
    if (!voice.lang) continue;
    found.add(normal(voice.lang));
    found.add(primary(voice.lang));
  }
  return [...found].sort((a, b) => a.localeCompare(b));
}

/** Exactly that language, else the same primary subtag, else any English voice, else the first. */
export function voiceFor<V extends VoiceLike>(voices: readonly V[], lang: string): V | null {
  const wanted = normal(lang).toLowerCase();
  return (
    voices.find((voice) => normal(voice.lang).toLowerCase() === wanted) ??
    voices.find((voice) => primary(voice.lang) === primary(wanted)) ??
    voices.find((voice) => primary(voice.lang) === 'en') ??
    voices[0] ??
    null
  );
}
