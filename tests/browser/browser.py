# Headless Chromium for the page tests and screenshots: start() gives a Selenium driver with its
# own profile directory (removed by stop()) and the browser console log switched on.
import shutil, tempfile
from selenium import webdriver


def start(width=1400, height=1000, lang=None):
    profile = tempfile.mkdtemp(prefix='ctrans-page-')
    o = webdriver.ChromeOptions()
    if lang:  # the browser's language, as a reader's browser would give it to the page
        o.add_argument('--lang=' + lang)
        o.add_experimental_option('prefs', {'intl.accept_languages': lang})
    for arg in ('--headless=new', '--no-sandbox', '--disable-gpu', '--user-data-dir=' + profile,
                '--window-size=%d,%d' % (width, height), '--allow-file-access-from-files'):
        o.add_argument(arg)
    o.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    d = webdriver.Chrome(options=o)
    d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                      {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
    d.ctrans_profile = profile
    return d


def stop(d):
    try:
        d.quit()
    finally:
        shutil.rmtree(d.ctrans_profile, ignore_errors=True)


def severe(d):
    return [e for e in d.get_log('browser') if e.get('level') == 'SEVERE']
