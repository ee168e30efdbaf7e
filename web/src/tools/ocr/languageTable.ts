/** OCR language codes with their English names and the browser languages they stand for. */
const ROWS = `eng|English|en en-US en-GB en-AU en-CA en-IE en-NZ en-ZA
spa|Spanish|es
fra|French|fr
deu|German|de
por|Portuguese|pt pt-BR pt-PT
ita|Italian|it
chi_sim|Chinese (Simplified)|zh zh-CN zh-Hans
chi_tra|Chinese (Traditional)|zh-TW zh-HK zh-Hant
bod|Tibetan|bo
jpn|Japanese|ja
kor|Korean|ko
rus|Russian|ru
ara|Arabic|ar
nld|Dutch|nl
pol|Polish|pl
ces|Czech|cs
slk|Slovak|sk
hun|Hungarian|hu
ron|Romanian|ro
bul|Bulgarian|bg
hrv|Croatian|hr
srp|Serbian (Cyrillic)|sr sr-Cyrl
srp_latn|Serbian (Latin)|sr-Latn
slv|Slovenian|sl
est|Estonian|et
lav|Latvian|lv
lit|Lithuanian|lt
fin|Finnish|fi
swe|Swedish|sv
nor|Norwegian|no nb nn
dan|Danish|da
isl|Icelandic|is
ell|Greek|el
tur|Turkish|tr
heb|Hebrew|he
hin|Hindi|hi
tha|Thai|th
vie|Vietnamese|vi
ind|Indonesian|id
msa|Malay|ms
fil|Filipino|fil
tgl|Tagalog|tl
ukr|Ukrainian|uk
bel|Belarusian|be
kaz|Kazakh|kk
uzb|Uzbek|uz
kat|Georgian|ka
hye|Armenian|hy
aze|Azerbaijani|az
fas|Persian|fa
urd|Urdu|ur
ben|Bengali|bn
tam|Tamil|ta
tel|Telugu|te
kan|Kannada|kn
mal|Malayalam|ml
guj|Gujarati|gu
mar|Marathi|mr
pan|Punjabi|pa
nep|Nepali|ne
sin|Sinhala|si
mya|Burmese|my
khm|Khmer|km
lao|Lao|lo
mon|Mongolian|mn
cym|Welsh|cy
gle|Irish|ga
gla|Scottish Gaelic|gd
eus|Basque|eu
cat|Catalan|ca
glg|Galician|gl
mkd|Macedonian|mk
sqi|Albanian|sq
mlt|Maltese|mt
afr|Afrikaans|af
swa|Swahili|sw
amh|Amharic|am
asm|Assamese|as
aze_cyrl|Azerbaijani (Cyrillic)|az-Cyrl
bos|Bosnian|bs
bre|Breton|br
bam|Bambara|bm
bak|Bashkir|ba
cor|Cornish|kw
cos|Corsican|co
ewe|Ewe|ee
fao|Faroese|fo
fij|Fijian|fj
hat|Haitian Creole|ht
jav|Javanese|jv
kir|Kyrgyz|ky
que|Quechua|qu
snd|Sindhi|sd
yid|Yiddish|yi
yor|Yoruba|yo
ceb|Cebuano|ceb
chi_sim_vert|Chinese (Simplified, vertical)|
chi_tra_vert|Chinese (Traditional, vertical)|
chr|Cherokee|chr
dan_frak|Danish (Fraktur)|
deu_frak|German (Fraktur)|
div|Dhivehi|dv
dzo|Dzongkha|dz
enm|Middle English|
epo|Esperanto|eo
equ|Math / equation detection module|
frk|Frankish|
frm|Middle French|
fry|Western Frisian|fy
grc|Ancient Greek|
iku|Inuktitut|iu
ita_old|Italian (Old)|
jpn_vert|Japanese (vertical)|
kat_old|Georgian (Old)|
kmr|Kurmanji (Kurdish, Latin)|ku
kor_vert|Korean (vertical)|
lat|Latin|la
ltz|Luxembourgish|lb
mri|Maori|mi
oci|Occitan|oc
ori|Odia|or
osd|Orientation and script detection module|
pus|Pashto|ps
san|Sanskrit|sa
slk_frak|Slovak (Fraktur)|
spa_old|Spanish (Old)|
sun|Sundanese|su
syr|Syriac|syr
tat|Tatar|tt
tgk|Tajik|tg
tir|Tigrinya|ti
ton|Tongan|to
uig|Uyghur|ug
uzb_cyrl|Uzbek (Cyrillic)|uz-Cyrl`;

export interface OcrLanguageRow {
  code: string;
  englishName: string;
  browserLanguages: readonly string[];
}

export const OCR_LANGUAGES: readonly OcrLanguageRow[] = ROWS.split('\n').map((line) => {
  const [code, englishName, browser] = line.split('|');
  return { code: code!, englishName: englishName!, browserLanguages: browser ? browser.split(' ') : [] };
});

const BY_CODE = new Map(OCR_LANGUAGES.map((row) => [row.code, row]));

export function ocrLanguageRow(code: string): OcrLanguageRow | undefined {
  return BY_CODE.get(code);
}
