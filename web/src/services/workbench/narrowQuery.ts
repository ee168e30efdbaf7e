/** The width below which the workbench and the panels beside it take their narrow layout. */
export const NARROW_QUERY = '(max-width: 1024px)';
