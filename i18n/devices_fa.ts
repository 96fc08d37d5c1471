<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>ConnectivitySheet</name>
    <message>
        <source>Connections</source>
        <translation>اتصال‌ها</translation>
    </message>
    <message>
        <source>Reach</source>
        <translation>دسترسی</translation>
    </message>
    <message>
        <source>This phone to the device</source>
        <translation>این گوشی تا دستگاه</translation>
    </message>
    <message>
        <source>The device to the internet</source>
        <translation>دستگاه تا اینترنت</translation>
    </message>
    <message>
        <source>Cellular detail</source>
        <translation>جزئیات شبکه موبایل</translation>
    </message>
    <message>
        <source>Things to check</source>
        <translation>موارد قابل بررسی</translation>
    </message>
    <message>
        <source>Make sure the device is powered on.</source>
        <translation>مطمئن شوید دستگاه روشن است.</translation>
    </message>
    <message>
        <source>Check the device’s Wi‑Fi or Ethernet connection.</source>
        <translation>اتصال وای‌فای یا اترنت دستگاه را بررسی کنید.</translation>
    </message>
    <message>
        <source>Verify your phone has an active internet connection.</source>
        <translation>مطمئن شوید گوشی شما به اینترنت وصل است.</translation>
    </message>
    <message>
        <source>For direct control, connect your phone to the same Wi‑Fi network as the device.</source>
        <translation>برای کنترل مستقیم، گوشی را به همان شبکه وای‌فای دستگاه وصل کنید.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تایید</translation>
    </message>
</context>
<context>
    <name>ConnectivityTexts</name>
    <message>
        <source>Connecting…</source>
        <translation>در حال اتصال…</translation>
    </message>
    <message>
        <source>Cannot reach this device</source>
        <translation>دسترسی به این دستگاه ممکن نیست</translation>
    </message>
    <message>
        <source>Reachable on this network only</source>
        <translation>فقط در همین شبکه در دسترس است</translation>
    </message>
    <message>
        <source>Connected directly</source>
        <translation>اتصال مستقیم</translation>
    </message>
    <message>
        <source>Connected over the internet</source>
        <translation>متصل از طریق اینترنت</translation>
    </message>
    <message>
        <source>Last reported: </source>
        <translation>آخرین گزارش: </translation>
    </message>
    <message>
        <source>It is not answering over any connection.</source>
        <translation>از هیچ مسیری پاسخ نمی‌دهد.</translation>
    </message>
    <message>
        <source>The device is not connected to the internet, so you will not be able to control it once you leave this Wi-Fi.</source>
        <translation>دستگاه به اینترنت وصل نیست؛ وقتی از این وای‌فای خارج شوید نمی‌توانید آن را کنترل کنید.</translation>
    </message>
    <message>
        <source>Your phone is talking to the device over the local network, which is the fastest path.</source>
        <translation>گوشی شما از طریق شبکه محلی با دستگاه ارتباط دارد که سریع‌ترین مسیر است.</translation>
    </message>
    <message>
        <source>It is also reachable over the internet.</source>
        <translation>از طریق اینترنت هم در دسترس است.</translation>
    </message>
    <message>
        <source>Commands travel through the cloud. Joining the same Wi-Fi as the device gives a faster, direct connection.</source>
        <translation>فرمان‌ها از طریق ابر ارسال می‌شوند. اتصال به همان وای‌فای دستگاه، ارتباط مستقیم و سریع‌تری می‌دهد.</translation>
    </message>
    <message>
        <source>The cellular modem is not responding.</source>
        <translation>مودم سیم‌کارت پاسخ نمی‌دهد.</translation>
    </message>
    <message>
        <source>No SIM card is detected.</source>
        <translation>سیم‌کارتی شناسایی نشد.</translation>
    </message>
    <message>
        <source>The SIM has no network coverage.</source>
        <translation>سیم‌کارت آنتن ندارد.</translation>
    </message>
    <message>
        <source>The SIM has signal but no data connection — usually credit or APN.</source>
        <translation>سیم‌کارت آنتن دارد ولی اینترنت ندارد؛ معمولاً به‌خاطر اعتبار یا APN.</translation>
    </message>
    <message>
        <source>GPRS is connected, but internet data is failing.</source>
        <translation>GPRS وصل است اما داده اینترنت کار نمی‌کند.</translation>
    </message>
    <message>
        <source>The device cannot join its saved Wi-Fi network.</source>
        <translation>دستگاه نمی‌تواند به وای‌فای ذخیره‌شده وصل شود.</translation>
    </message>
    <message>
        <source>Wi‑Fi</source>
        <translation>وای‌فای</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>اترنت</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Wi-Fi access point</source>
        <translation>نقطه دسترسی وای‌فای</translation>
    </message>
    <message>
        <source>Broadcasting its own setup network</source>
        <translation>در حال پخش شبکه راه‌اندازی خودش</translation>
    </message>
    <message>
        <source>Connected · %1% (%2 dBm)</source>
        <translation>متصل · %1٪ (⁦%2 dBm⁩)</translation>
    </message>
    <message>
        <source>Local connection active; this older firmware may report Wi-Fi incorrectly</source>
        <translation>اتصال محلی برقرار است؛ این نسخه قدیمی فریمور ممکن است وضعیت وای‌فای را اشتباه گزارش کند</translation>
    </message>
    <message>
        <source>Saved network not joined</source>
        <translation>به شبکه ذخیره‌شده وصل نشده</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>شبکه موبایل</translation>
    </message>
    <message>
        <source>No status reported yet</source>
        <translation>هنوز وضعیتی گزارش نشده</translation>
    </message>
    <message>
        <source>Modem not responding</source>
        <translation>مودم پاسخ نمی‌دهد</translation>
    </message>
    <message>
        <source>No SIM card detected</source>
        <translation>سیم‌کارت شناسایی نشد</translation>
    </message>
    <message>
        <source>Searching for a network</source>
        <translation>در حال جستجوی شبکه</translation>
    </message>
    <message>
        <source>Signal %1% · no data connection</source>
        <translation>آنتن %1٪ · بدون اینترنت</translation>
    </message>
    <message>
        <source>Data connected · %1% · roaming</source>
        <translation>داده وصل · %1٪ · رومینگ</translation>
    </message>
    <message>
        <source>Data connected · %1%</source>
        <translation>داده وصل · %1٪</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>مودم</translation>
    </message>
    <message>
        <source>Responding</source>
        <translation>پاسخ می‌دهد</translation>
    </message>
    <message>
        <source>Not responding</source>
        <translation>پاسخ نمی‌دهد</translation>
    </message>
    <message>
        <source>SIM card</source>
        <translation>سیم‌کارت</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>آماده</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>شناسایی نشد</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>شبکه</translation>
    </message>
    <message>
        <source>Registered (roaming)</source>
        <translation>ثبت‌شده (رومینگ)</translation>
    </message>
    <message>
        <source>Registered</source>
        <translation>ثبت‌شده</translation>
    </message>
    <message>
        <source>No coverage</source>
        <translation>بدون آنتن</translation>
    </message>
    <message>
        <source>Mobile data</source>
        <translation>داده موبایل</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>وصل نیست</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>آدرس IP</translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation>اختصاص یافته</translation>
    </message>
    <message>
        <source>Not assigned</source>
        <translation>اختصاص نیافته</translation>
    </message>
    <message>
        <source>Direct, over your local network</source>
        <translation>مستقیم، از طریق شبکه محلی شما</translation>
    </message>
    <message>
        <source>No direct connection right now</source>
        <translation>در حال حاضر اتصال مستقیم وجود ندارد</translation>
    </message>
    <message>
        <source>Connected — reachable from anywhere</source>
        <translation>متصل — از هر جا در دسترس</translation>
    </message>
    <message>
        <source>Not connected — no access from outside this network</source>
        <translation>وصل نیست — دسترسی از بیرون این شبکه ممکن نیست</translation>
    </message>
    <message>
        <source>Not known right now</source>
        <translation>فعلاً مشخص نیست</translation>
    </message>
    <message>
        <source>Turned off for this device</source>
        <translation>برای این دستگاه خاموش است</translation>
    </message>
    <message>
        <source>Last reported </source>
        <translation>آخرین گزارش </translation>
    </message>
</context>
<context>
    <name>DeviceAddressDialog</name>
    <message>
        <source>IP Address</source>
        <translation>آدرس IP</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تایید</translation>
    </message>
</context>
<context>
    <name>DeviceEntryCard</name>
    <message>
        <source>Open device details</source>
        <translation>باز کردن جزئیات دستگاه</translation>
    </message>
    <message>
        <source>Collapse device information</source>
        <translation>بستن اطلاعات دستگاه</translation>
    </message>
    <message>
        <source>Expand device information</source>
        <translation>نمایش اطلاعات دستگاه</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>دستی</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>خودکار</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>نسخه فریمور</translation>
    </message>
    <message>
        <source>Hardware version</source>
        <translation>نسخه سخت‌افزار</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>نمایش</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>مخفی کردن</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>بازگردانی</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>شناسه</translation>
    </message>
    <message>
        <source>Part #</source>
        <translation>شماره قطعه</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>نوع</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>آخرین بار دیده شده</translation>
    </message>
    <message>
        <source>Detection</source>
        <translation>روش شناسایی</translation>
    </message>
    <message>
        <source>Copy ID</source>
        <translation>کپی شناسه</translation>
    </message>
    <message>
        <source>Copy IP</source>
        <translation>کپی IP</translation>
    </message>
    <message>
        <source>Change IP</source>
        <translation>تغییر IP</translation>
    </message>
</context>
<context>
    <name>DeviceListing</name>
    <message>
        <source>Hidden</source>
        <translation>مخفی</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>آفلاین</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>در حال اتصال…</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>در دسترس</translation>
    </message>
    <message>
        <source>Discovered</source>
        <translation>پیدا شده</translation>
    </message>
</context>
<context>
    <name>DevicesV</name>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>Add by IP</source>
        <translation>افزودن با IP</translation>
    </message>
    <message>
        <source>My IP: </source>
        <translation>آی‌پی من: </translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>دستگاه‌ها</translation>
    </message>
    <message>
        <source>Auto-scan ON</source>
        <translation>جستجوی خودکار روشن</translation>
    </message>
    <message>
        <source>Auto-scan OFF</source>
        <translation>جستجوی خودکار خاموش</translation>
    </message>
    <message>
        <source>Scan now</source>
        <translation>جستجو کن</translation>
    </message>
    <message>
        <source>Auto-scan disabled. Add devices manually by IP.</source>
        <translation>جستجوی خودکار غیرفعال است. دستگاه‌ها را دستی با IP اضافه کنید.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>همه</translation>
    </message>
    <message>
        <source>My devices</source>
        <translation>دستگاه‌های من</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>شبکه</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>مخفی</translation>
    </message>
    <message>
        <source>Phone and device are connected to the same Wi-Fi network.</source>
        <translation>گوشی و دستگاه به یک شبکه وای‌فای وصل باشند.</translation>
    </message>
    <message>
        <source>No devices found.</source>
        <translation>دستگاهی پیدا نشد.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>پاک کردن</translation>
    </message>
    <message>
        <source>No hidden devices.</source>
        <translation>دستگاه مخفی‌ای وجود ندارد.</translation>
    </message>
    <message>
        <source>No new devices found yet.</source>
        <translation>هنوز دستگاه جدیدی پیدا نشده است.</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>%1 (%2) is known at %3. Use %4 for it?</source>
        <translation>%1 (%2) با آدرس %3 شناخته شده است. از %4 برای آن استفاده شود؟</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>موفق</translation>
    </message>
    <message>
        <source>Failed: </source>
        <translation>ناموفق: </translation>
    </message>
    <message>
        <source>Change IP</source>
        <translation>تغییر IP</translation>
    </message>
    <message>
        <source>This feature is temporarily unavailable</source>
        <translation>این قابلیت موقتاً در دسترس نیست</translation>
    </message>
    <message>
        <source>%1/%2 connected · %3 discovered</source>
        <translation>%1/%2 متصل · %3 پیدا شده</translation>
    </message>
</context>
<context>
    <name>RemoveDeviceDialog</name>
    <message>
        <source>Remove?</source>
        <translation>حذف شود؟</translation>
    </message>
    <message>
        <source>No</source>
        <translation>خیر</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>بله</translation>
    </message>
</context>
<context>
    <name>WDeviceNotFound</name>
    <message>
        <source>No new devices found yet.</source>
        <translation>هنوز دستگاه جدیدی پیدا نشده است.</translation>
    </message>
    <message>
        <source>For faster connection, please check the following:</source>
        <translation>برای اتصال سریع‌تر، موارد زیر را بررسی کنید:</translation>
    </message>
    <message>
        <source>Phone and device are connected to the same Wi-Fi network.</source>
        <translation>گوشی و دستگاه به یک شبکه وای‌فای وصل باشند.</translation>
    </message>
    <message>
        <source>Turn off VPN temporarily.</source>
        <translation>موقتاً VPN را خاموش کنید.</translation>
    </message>
</context>
<context>
    <name>WNewDeviceCard</name>
    <message>
        <source>New device detected</source>
        <translation>دستگاه جدید شناسایی شد</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>شناسه</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>افزودن</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>رد کردن</translation>
    </message>
    <message>
        <source>The device will not be added</source>
        <translation>دستگاه اضافه نخواهد شد</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تایید</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>بازگشت</translation>
    </message>
    <message>
        <source>You can change this later from the Devices page in the side menu.</source>
        <translation>بعداً می‌توانید این را از صفحه دستگاه‌ها در منوی کناری تغییر دهید.</translation>
    </message>
</context>
<context>
    <name>LinkProblemLine</name>
    <message>
        <source>The module refused the connection. Its local password may be needed.</source>
        <translation>ماژول اتصال را نپذیرفت. شاید رمز محلی آن لازم باشد.</translation>
    </message>
    <message>
        <source>Nothing answers at this address. Check that the module is on and on this network.</source>
        <translation>در این نشانی چیزی پاسخ نمی‌دهد. بررسی کنید ماژول روشن و در همین شبکه باشد.</translation>
    </message>
    <message>
        <source>No answer in time at this address.</source>
        <translation>از این نشانی به‌موقع پاسخی نیامد.</translation>
    </message>
    <message>
        <source>Another module answers at this address.</source>
        <translation>ماژول دیگری در این نشانی پاسخ می‌دهد.</translation>
    </message>
    <message>
        <source>Can't connect</source>
        <translation>اتصال ممکن نیست</translation>
    </message>
</context>
</TS>
