// The phone's pages live with the phone transfer; the routes load them from here.
export { MobileScannerPage } from '../phone/pages/MobileScannerPage';
export { MobileSignPage } from '../phone/pages/MobileSignPage';
