import { Alert, Center, Container, Loader, Stack, Title } from '@mantine/core';
import { useEffect, useState, type ReactNode } from 'react';

import { PreferencesProvider } from '../../ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../../ui/preferences/ThemeProvider';
import { checkSession, sessionFromQuery, type SessionCheck } from './phoneRequests';

export interface RefusalTexts {
  title?: string;
  body: string;
}

/**
 * A phone page: checks the session of its address once, then shows the page's
 * content, or the page's own words for why the session cannot be used.
 */
export function PhonePageFrame({
  title,
  refusal,
  children,
}: {
  title: string;
  refusal: (check: Exclude<SessionCheck, 'valid'>) => RefusalTexts;
  children: (session: string) => ReactNode;
}) {
  const [session] = useState(() => sessionFromQuery(window.location.search));
  const [check, setCheck] = useState<SessionCheck | null>(null);

  useEffect(() => {
    let live = true;
    void checkSession(session).then((result) => {
      if (live) setCheck(result);
    });
    return () => {
      live = false;
    };
  }, [session]);

  let content: ReactNode;
  if (check === null) {
    content = (
      <Center mih={200}>
        <Loader />
      </Center>
    );
  } else if (check === 'valid' && session) {
    content = children(session);
  } else {
    const texts = refusal(check as Exclude<SessionCheck, 'valid'>);
    content = (
      <Alert color="red" role="alert" title={texts.title}>
        {texts.body}
      </Alert>
    );
  }

  return (
    <PreferencesProvider>
      <ThemeProvider>
        <Container size="xs" py="md">
          <Stack>
            <Title order={3}>{title}</Title>
            {content}
          </Stack>
        </Container>
      </ThemeProvider>
    </PreferencesProvider>
  );
}
