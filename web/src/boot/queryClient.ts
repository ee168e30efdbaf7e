import { QueryClient } from '@tanstack/react-query';

function replyStatus(error: unknown): number | undefined {
  const status = (error as { response?: { status?: unknown } } | null)?.response?.status;
  return typeof status === 'number' ? status : undefined;
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 30_000,
        gcTime: 300_000,
        // A client error will not fix itself; anything else gets one more try.
        retry: (failureCount, error) => {
          const status = replyStatus(error);
          if (status !== undefined && status >= 400 && status < 500) return false;
          return failureCount < 1;
        },
        networkMode: 'always',
        refetchOnWindowFocus: false,
      },
    },
  });
}
