import type {} from 'axios';

declare module 'axios' {
  interface AxiosRequestConfig {
    /** The central error step stays silent for this request. */
    suppressErrorToast?: boolean;
    /** A 401 reply does not lead to the sign-in page. */
    skipAuthRedirect?: boolean;
  }
}

export {};
