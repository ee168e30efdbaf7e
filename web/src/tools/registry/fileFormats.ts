/** The file picker of convert and automate offers these, in this order. */
export const CONVERSION_EXTENSIONS: readonly string[] = (
  'doc docx dot dotx csv xls xlsx xlt xltx slk dif ppt pptx odt ott ods ots odp otp odg otg txt text xml rtf html lwp md json ' +
  'bmp gif jpeg jpg png tif tiff pbm pgm ppm ras xbm xpm svg svm wmf webp sda sdc sdd sdw stc std sti stw sxd sxg sxi sxw ' +
  'eml msg epub mobi azw3 fb2 zip cbr cbz dbf fods vsd vor vor3 vor4 uop pct ps pdf'
).split(' ');

/** What the file editor accepts while the selected tool names no formats of its own. */
export const DEFAULT_SUPPORTED_FORMATS: readonly string[] =
  'pdf png jpg jpeg gif bmp svg tiff tif webp csv tsv json txt md markdown html htm'.split(' ');
