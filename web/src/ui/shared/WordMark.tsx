export default function WordMark({ height = 24 }: { height?: number }) {
  return <img src="/modern-logo/wordmark.svg" alt="Vasten Quire" height={height} />;
}
