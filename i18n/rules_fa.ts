<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>IFT_ifV</name>
    <message>
        <source>If Conditions</source>
        <translation>اگرها</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Enable any conditions below. They will all be combined with AND.</source>
        <translation>شرط‌های مورد نیاز را فعال کنید. همه شرط‌ها با «و» ترکیب می‌شوند.</translation>
    </message>
    <message>
        <source>for at least</source>
        <translation>برای حداقل</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>ثانیه</translation>
    </message>
    <message>
        <source>Pick a state for each enabled condition.</source>
        <translation>برای هر شرط فعال یک وضعیت انتخاب کنید.</translation>
    </message>
    <message>
        <source>Enter a number for each sensor threshold.</source>
        <translation>برای هر حد آستانه سنسور یک عدد وارد کنید.</translation>
    </message>
    <message>
        <source>Time range needs at least one day selected.</source>
        <translation>برای بازه زمانی باید حداقل یک روز انتخاب شود.</translation>
    </message>
    <message>
        <source>Pick a security mode.</source>
        <translation>یک حالت امنیتی انتخاب کنید.</translation>
    </message>
    <message>
        <source>Pick an alarm status.</source>
        <translation>یک وضعیت آلارم انتخاب کنید.</translation>
    </message>
    <message>
        <source>Pick an RF sensor or remote.</source>
        <translation>یک سنسور یا ریموت RF انتخاب کنید.</translation>
    </message>
    <message>
        <source>Select IR code</source>
        <translation>انتخاب کد IR</translation>
    </message>
    <message>
        <source>Input Status</source>
        <translation>وضعیت ورودی</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>ورودی </translation>
    </message>
    <message>
        <source>Output Status</source>
        <translation>وضعیت خروجی</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>خروجی </translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>سنسور</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>سنسور </translation>
    </message>
    <message>
        <source>Value</source>
        <translation>مقدار</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>بیشتر از</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>کمتر از</translation>
    </message>
    <message>
        <source>Internet Status</source>
        <translation>وضعیت اینترنت</translation>
    </message>
    <message>
        <source>When internet is %1</source>
        <translation>وقتی اینترنت %1 است</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>قطع</translation>
    </message>
    <message>
        <source>Time Range</source>
        <translation>بازه زمانی</translation>
    </message>
    <message>
        <source>Restrict by clock and days</source>
        <translation>محدودسازی بر اساس ساعت و روزها</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>زمان شروع</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>زمان پایان</translation>
    </message>
    <message>
        <source>Days of Week</source>
        <translation>روزهای هفته</translation>
    </message>
    <message>
        <source>Invert (outside range)</source>
        <translation>معکوس (خارج از بازه)</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>روزانه</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 روز</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 روز</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>وارونه</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>شنبه</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>یکشنبه</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>دوشنبه</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>سه‌شنبه</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>چهارشنبه</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>پنج‌شنبه</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>جمعه</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>دزدگیر</translation>
    </message>
    <message>
        <source>Trigger when arm or alarm state matches</source>
        <translation>وقتی حالت امنیتی یا آلارم مطابق باشد اجرا می‌شود</translation>
    </message>
    <message>
        <source>Security mode</source>
        <translation>حالت امنیتی</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>حالت</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>وضعیت آژیر</translation>
    </message>
    <message>
        <source>RF Remote</source>
        <translation>ریموت RF</translation>
    </message>
    <message>
        <source>Trigger when an RF code is received</source>
        <translation>وقتی یک کد RF دریافت شود اجرا می‌شود</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>در حال بارگذاری…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>بازخوانی</translation>
    </message>
    <message>
        <source>RF Code</source>
        <translation>کد RF</translation>
    </message>
    <message>
        <source>No RF codes saved. Add RF codes from the RF Signals page.</source>
        <translation>هیچ کد RF ذخیره نشده است. کدهای RF را از صفحهٔ «سیگنال‌های RF» اضافه کنید.</translation>
    </message>
    <message>
        <source>IR Remote</source>
        <translation>ریموت IR</translation>
    </message>
    <message>
        <source>Trigger when an IR code is received</source>
        <translation>وقتی یک کد IR دریافت شود اجرا می‌شود</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>هیچ کد IR ذخیره نشده. ابتدا کدها را از ریموت‌های IR یاد بگیرید.</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>اتصال محلی لازم است</translation>
    </message>
</context>
<context>
    <name>TimePickerDialog</name>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>IFTTHomeV</name>
    <message>
        <source>If-Then Rules</source>
        <translation>اگر آنگاهها</translation>
    </message>
    <message>
        <source>New</source>
        <translation>جدید</translation>
    </message>
    <message>
        <source>Maximum 12 automations can be created</source>
        <translation>حداکثر ۱۲ اتوماسیون قابل ایجاد است</translation>
    </message>
    <message>
        <source>No automations yet</source>
        <translation>هنوز اتوماسیونی ندارید</translation>
    </message>
    <message>
        <source>Create rules that run when something happens, for example turn on a light when motion is detected.</source>
        <translation>قانون‌هایی بسازید که با رخ دادن یک اتفاق اجرا شوند؛ مثلا با تشخیص حرکت، چراغ روشن شود.</translation>
    </message>
    <message>
        <source>Create your first automation</source>
        <translation>ایجاد اولین اتوماسیون</translation>
    </message>
    <message>
        <source>Unnamed Automation</source>
        <translation>بدون عنوان</translation>
    </message>
    <message>
        <source>No conditions</source>
        <translation>شرطی وجود ندارد</translation>
    </message>
    <message>
        <source>No actions</source>
        <translation>کاری وجود ندارد</translation>
    </message>
    <message>
        <source>+%1 more</source>
        <translation>+%1 مورد دیگر</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Run this automation now?</source>
        <translation>این اگرآنگاه همین حالا اجرا شود؟</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this If-Then?</source>
        <translation>آیا از حذف این اگرآنگاه اطمینان دارید؟</translation>
    </message>
</context>
<context>
    <name>IftCard</name>
    <message>
        <source>If</source>
        <translation>اگر</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>آنگاه</translation>
    </message>
    <message>
        <source>Run once</source>
        <translation>اجرای یکبار</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>ویرایش</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>IFTTDetailsV</name>
    <message>
        <source>If-Then Details</source>
        <translation>جزئیات اگرآنگاه</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>If-Then name cannot be empty</source>
        <translation>نام اگرآنگاه نباید خالی باشد</translation>
    </message>
    <message>
        <source>Change If-Then name</source>
        <translation>تغییر نام اگرآنگاه</translation>
    </message>
    <message>
        <source>If</source>
        <translation>اگر</translation>
    </message>
    <message>
        <source>(any of these happen)</source>
        <translation>(هر یک از این اتفاقات افتاد)</translation>
    </message>
    <message>
        <source>Add another condition</source>
        <translation>افزودن شرط دیگر</translation>
    </message>
    <message>
        <source>No conditions yet - add one to start.</source>
        <translation>هنوز شرطی ندارید؛ برای شروع یکی اضافه کنید.</translation>
    </message>
    <message>
        <source>and</source>
        <translation>و</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>یا</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>آنگاه</translation>
    </message>
    <message>
        <source>(all these actions done)</source>
        <translation>(تمام این کارها انجام شود)</translation>
    </message>
    <message>
        <source>Add another action</source>
        <translation>افزودن کار دیگر</translation>
    </message>
    <message>
        <source>No actions yet - add one to define what happens.</source>
        <translation>هنوز کاری ندارید؛ برای مشخص کردن اتفاق بعدی یکی اضافه کنید.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this condition?</source>
        <translation>آیا از حذف این شرط اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this action?</source>
        <translation>آیا از حذف این عملیات اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>تنظیمات پیشرفته</translation>
    </message>
    <message>
        <source>Repeat actions while If stays true</source>
        <translation>تکرار کارها تا وقتی شرط اگر برقرار است</translation>
    </message>
    <message>
        <source>Runs Then actions again at this interval only while the If conditions remain true.</source>
        <translation>کارهای آنگاه فقط تا وقتی شرط‌های اگر برقرار باشند، با این فاصله دوباره اجرا می‌شوند.</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>غیرفعال</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSelectTypeV</name>
    <message>
        <source>What to do</source>
        <translation>چه کاری انجام شود</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>دستگاه‌ها</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>اتوماسیون‌ها</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>هشدارها</translation>
    </message>
    <message>
        <source>Change output status</source>
        <translation>وضعیت خروجی را تغییر بده</translation>
    </message>
    <message>
        <source>Turn an output on/off, optionally for a duration.</source>
        <translation>روشن یا خاموش کردن خروجی، در صورت نیاز برای مدت مشخص.</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>دستور به سیستم امنیتی</translation>
    </message>
    <message>
        <source>Arm, disarm, or change security mode.</source>
        <translation>فعال، غیرفعال یا تغییر حالت سیستم امنیتی.</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>تاخیر</translation>
    </message>
    <message>
        <source>Wait before running</source>
        <translation>انتظار پیش از اجرا</translation>
    </message>
    <message>
        <source>Run schedule</source>
        <translation>برنامه اجرا کن</translation>
    </message>
    <message>
        <source>Trigger a schedule from this device.</source>
        <translation>اجرای یک برنامه از همین دستگاه.</translation>
    </message>
    <message>
        <source>Run scenario</source>
        <translation>سناریو اجرا کن</translation>
    </message>
    <message>
        <source>Run a scenario configured on this device.</source>
        <translation>اجرای سناریوی تعریف‌شده روی همین دستگاه.</translation>
    </message>
    <message>
        <source>Send IR code</source>
        <translation>ارسال کد IR</translation>
    </message>
    <message>
        <source>Replay a stored IR remote code.</source>
        <translation>ارسال دوباره یک کد IR ذخیره‌شده.</translation>
    </message>
    <message>
        <source>Send notification</source>
        <translation>نوتیفیکیشن ارسال کن</translation>
    </message>
    <message>
        <source>Push a notification to your phone.</source>
        <translation>ارسال نوتیفیکیشن به گوشی شما.</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>پیامک ابری</translation>
    </message>
    <message>
        <source>SMS via cloud server (uses credit)</source>
        <translation>پیامک از طریق سرور ابری (نیاز به اعتبار)</translation>
    </message>
    <message>
        <source>Requires WebSocket as the configured remote transport.</source>
        <translation>نیازمند انتخاب WebSocket به‌عنوان روش ارتباط راه‌دور است.</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>ارسال پیامک</translation>
    </message>
    <message>
        <source>Send a text message via the device SIM.</source>
        <translation>ارسال پیامک از طریق سیم‌کارت دستگاه.</translation>
    </message>
    <message>
        <source>Make a call</source>
        <translation>تماس بگیر</translation>
    </message>
    <message>
        <source>Place a phone call via the device SIM.</source>
        <translation>برقراری تماس از طریق سیم‌کارت دستگاه.</translation>
    </message>
</context>
<context>
    <name>RuleActionPickers</name>
    <message>
        <source>Select Schedule</source>
        <translation>انتخاب برنامه</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>برنامه </translation>
    </message>
    <message>
        <source>Select Scenario</source>
        <translation>انتخاب سناریو</translation>
    </message>
    <message>
        <source>Scenario </source>
        <translation>سناریو </translation>
    </message>
    <message>
        <source>Nothing available.</source>
        <translation>موردی موجود نیست.</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>دستور به سیستم امنیتی</translation>
    </message>
    <message>
        <source>Select IR code</source>
        <translation>انتخاب کد IR</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>هیچ کد IR ذخیره نشده. ابتدا کدها را از ریموت‌های IR یاد بگیرید.</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>تاخیر</translation>
    </message>
</context>
<context>
    <name>RuleListPicker</name>
    <message>
        <source>Loading…</source>
        <translation>در حال بارگذاری…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSwitchV</name>
    <message>
        <source>Set Output</source>
        <translation>تنظیم خروجی</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>خروجی %1</translation>
    </message>
    <message>
        <source>No outputs available on this device.</source>
        <translation>خروجی‌ای روی این دستگاه موجود نیست.</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>عمل</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>On</source>
        <translation>روشن</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>تغییر وضعیت</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>زمان‌بندی</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>مدت زمان</translation>
    </message>
    <message>
        <source>Run for</source>
        <translation>اجرا به مدت</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>تاخیر</translation>
    </message>
    <message>
        <source>Wait before running</source>
        <translation>انتظار پیش از اجرا</translation>
    </message>
    <message>
        <source>When triggered</source>
        <translation>وقتی اجرا شد</translation>
    </message>
    <message>
        <source>Toggle output %1</source>
        <translation>تغییر وضعیت خروجی %1</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>به مدت %1 ثانیه</translation>
    </message>
    <message>
        <source>after %1 seconds delay</source>
        <translation>با تاخیر %1 ثانیه</translation>
    </message>
    <message>
        <source>Select an output</source>
        <translation>یک خروجی انتخاب کنید</translation>
    </message>
    <message>
        <source>Select an action</source>
        <translation>یک عمل انتخاب کنید</translation>
    </message>
</context>
<context>
    <name>IFTT_thenNotifyV</name>
    <message>
        <source>Then Message</source>
        <translation>پیام آنگاه</translation>
    </message>
    <message>
        <source>Will push notification</source>
        <translation>نوتیفیکیشن ارسال می‌شود</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>پیام</translation>
    </message>
    <message>
        <source>Type the notification message...</source>
        <translation>متن نوتیفیکیشن را وارد کنید...</translation>
    </message>
</context>
<context>
    <name>IFTT_thenSmsV</name>
    <message>
        <source>Send SMS</source>
        <translation>ارسال پیامک</translation>
    </message>
    <message>
        <source>Cloud SMS</source>
        <translation>پیامک ابری</translation>
    </message>
    <message>
        <source>Will SMS to</source>
        <translation>پیامک ارسال می‌شود به</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>پیام</translation>
    </message>
    <message>
        <source>Type the SMS message...</source>
        <translation>متن پیامک را وارد کنید...</translation>
    </message>
    <message>
        <source>Invalid phone number</source>
        <translation>شماره همراه اشتباه است</translation>
    </message>
</context>
<context>
    <name>IFTT_thenCallV</name>
    <message>
        <source>Make a call</source>
        <translation>تماس بگیر</translation>
    </message>
    <message>
        <source>Will call</source>
        <translation>تماس گرفته می‌شود</translation>
    </message>
    <message>
        <source>Call mode</source>
        <translation>حالت تماس</translation>
    </message>
    <message>
        <source>Keep connected</source>
        <translation>بدون قطع کردن</translation>
    </message>
    <message>
        <source>The device keeps the line open until you hang up. Use it when you want to listen in or talk back.</source>
        <translation>دستگاه خط را تا زمانی که تماس را قطع کنید باز نگه می‌دارد. برای گوش دادن یا صحبت کردن استفاده کنید.</translation>
    </message>
    <message>
        <source>Missed call alert</source>
        <translation>هشدار تماس بی‌پاسخ</translation>
    </message>
    <message>
        <source>The device rings for the chosen duration, then hangs up.</source>
        <translation>دستگاه به مدت انتخاب‌شده زنگ می‌زند و سپس تماس را قطع می‌کند.</translation>
    </message>
    <message>
        <source>Ring duration (seconds)</source>
        <translation>مدت زنگ (ثانیه)</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>ثانیه</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>به مدت %1 ثانیه</translation>
    </message>
    <message>
        <source>Enter a number</source>
        <translation>یک عدد وارد کنید</translation>
    </message>
</context>
<context>
    <name>ThenEditorFrame</name>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Auto message</source>
        <translation>پیام خودکار</translation>
    </message>
    <message>
        <source>Device generates the message based on the trigger</source>
        <translation>دستگاه متن پیام را بر اساس تریگر تولید می‌کند</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(بدون پیام)</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>شماره موبایل</translation>
    </message>
    <message>
        <source>Please enter your phone number</source>
        <translation>شماره همراه خود را وارد کنید</translation>
    </message>
    <message>
        <source>Please fill in the required fields</source>
        <translation>لطفا فیلدهای مورد نیاز را پر کنید</translation>
    </message>
</context>
</TS>
