import { Card, List, Stack, Text, Title } from '@mantine/core';
import { useTranslation } from 'react-i18next';

export interface PageSelectionTipsSection {
  title: string;
  text?: string;
  bullets: string[];
}

export interface PageSelectionTipsContent {
  header: string;
  sections: PageSelectionTipsSection[];
}

/** The tips card's content; the example expressions are not translated. */
export function usePageSelectionTips(): PageSelectionTipsContent {
  const { t } = useTranslation();
  const example = (label: string, expression: string) => `${label}: ${expression}`;
  return {
    header: t('bulkSelection.header.title', 'Page Selection Guide'),
    sections: [
      {
        title: t('bulkSelection.syntax.title', 'Syntax Basics'),
        text: t(
          'bulkSelection.syntax.text',
          'Use numbers, ranges, keywords, and progressions (n starts at 0). Parentheses are supported.',
        ),
        bullets: [
          t('bulkSelection.syntax.bullets.numbers', 'Numbers/ranges: 5, 10-20'),
          t('bulkSelection.syntax.bullets.keywords', 'Keywords: odd, even'),
          t('bulkSelection.syntax.bullets.progressions', 'Progressions: 3n, 4n+1'),
        ],
      },
      {
        title: t('bulkSelection.operators.title', 'Operators'),
        text: t(
          'bulkSelection.operators.text',
          'AND has higher precedence than comma. NOT applies within the document range.',
        ),
        bullets: [
          t(
            'bulkSelection.operators.descriptions.and',
            'AND: & or "and" - require both conditions (e.g., 1-50 & even)',
          ),
          t(
            'bulkSelection.operators.descriptions.comma',
            'Comma: , or | - combine selections (e.g., 1-10, 20)',
          ),
          t(
            'bulkSelection.operators.descriptions.not',
            'NOT: ! or "not" - exclude pages (e.g., 3n & not 30)',
          ),
        ],
      },
      {
        title: t('bulkSelection.examples.title', 'Examples'),
        bullets: [
          example(t('bulkSelection.examples.first50', 'First 50'), '1-50'),
          example(t('bulkSelection.examples.last50', 'Last 50'), '451-500'),
          example(t('bulkSelection.examples.every3rd', 'Every 3rd'), '3n'),
          example(
            t('bulkSelection.examples.oddWithinExcluding', 'Odd within 1-20 excluding 5-7'),
            '1-20 & odd & !5-7',
          ),
          example(t('bulkSelection.examples.combineSets', 'Combine sets'), '1-50, 451-500'),
        ],
      },
    ],
  };
}

/** The tooltip card that explains the page-selection language. */
export function PageSelectionTips() {
  const tips = usePageSelectionTips();
  return (
    <Card withBorder shadow="sm" padding="sm" maw={360}>
      <Stack gap="xs">
        <Title order={5}>{tips.header}</Title>
        {tips.sections.map((section) => (
          <Stack key={section.title} gap={4}>
            <Text fw={600} size="sm">
              {section.title}
            </Text>
            {section.text && <Text size="xs">{section.text}</Text>}
            <List size="xs" spacing={2}>
              {section.bullets.map((bullet) => (
                <List.Item key={bullet}>{bullet}</List.Item>
              ))}
            </List>
          </Stack>
        ))}
      </Stack>
    </Card>
  );
}
