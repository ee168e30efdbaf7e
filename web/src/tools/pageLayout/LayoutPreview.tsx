import { layoutCells, sheetGrid, type PageLayoutParameters } from './operation';

/** The sheet drawn at A4 proportions with one numbered cell per page slot. */
export function LayoutPreview({ parameters }: { parameters: PageLayoutParameters }) {
  const portrait = parameters.orientation === 'PORTRAIT';
  const [width, height] = portrait ? [210, 297] : [297, 210];
  const { columns, rows } = sheetGrid(parameters);
  const cells = layoutCells(parameters);
  const cellWidth = width / Math.max(1, columns);
  const cellHeight = height / Math.max(1, rows);
  const inset = 0.1 * Math.min(cellWidth, cellHeight);
  return (
    <svg
      viewBox={`0 0 ${width} ${height}`}
      width={portrait ? 140 : 198}
      data-testid="layout-preview"
      role="img"
    >
      <rect x={0} y={0} width={width} height={height} fill="white" stroke="#888" />
      {cells.map((cell) => (
        <g key={cell.slot}>
          <rect
            x={cell.column * cellWidth + inset}
            y={cell.row * cellHeight + inset}
            width={cellWidth - 2 * inset}
            height={cellHeight - 2 * inset}
            fill="#e7f0fb"
            stroke={parameters.addBorder ? '#333' : '#9bbbe0'}
          />
          <text
            x={cell.column * cellWidth + cellWidth / 2}
            y={cell.row * cellHeight + cellHeight / 2}
            textAnchor="middle"
            dominantBaseline="central"
            fontSize={Math.min(cellWidth, cellHeight) / 3}
          >
            {cell.slot + 1}
          </text>
        </g>
      ))}
    </svg>
  );
}
