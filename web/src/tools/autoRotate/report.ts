export interface AutoRotatePageReport {
  pageNumber: number;
  apply: boolean;
  /** Degrees clockwise. */
  correction: number;
  currentRotation: number;
  method: string;
  confidence: number;
  note?: string | null;
}

export interface AutoRotateReport {
  totalPages: number;
  pagesToRotate: number;
  pages: AutoRotatePageReport[];
}

export interface FileRotationReport {
  fileName: string;
  report: AutoRotateReport;
}

export interface PageRotation {
  pageIndex: number;
  /** Absolute rotation in degrees, 0..359. */
  rotation: number;
}

/** The pages the report asks to turn, with their new absolute rotation. */
export function rotationsToApply(report: AutoRotateReport): PageRotation[] {
  return (report.pages ?? [])
    .filter((page) => page.apply && page.correction !== 0)
    .map((page) => ({
      pageIndex: page.pageNumber - 1,
      rotation: ((((page.currentRotation ?? 0) + page.correction) % 360) + 360) % 360,
    }));
}

/** Quarter turns for the engine; any angle that is not a quarter turn counts as none. */
export function quarterTurnsOf(rotation: number): number {
  const turns: Record<number, number> = { 0: 0, 90: 1, 180: 2, 270: 3 };
  return turns[rotation] ?? 0;
}

export function autoRotatedName(inputName: string): string {
  return `${inputName.replace(/\.pdf$/i, '')}_auto_rotated.pdf`;
}
