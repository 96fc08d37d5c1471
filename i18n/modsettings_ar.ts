<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>ConnectionChip</name>
    <message>
        <source>Connecting…</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Local only</source>
        <translation>محلي فقط</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>غير قابل للوصول</translation>
    </message>
</context>
<context>
    <name>LocalFlows</name>
    <message>
        <source>Set device time using phone time?</source>
        <translation>هل تريد ضبط وقت الجهاز باستخدام وقت الهاتف؟</translation>
    </message>
    <message>
        <source>Failed to set time</source>
        <translation>فشل ضبط الوقت</translation>
    </message>
    <message>
        <source>Device time set</source>
        <translation>تم ضبط وقت الجهاز</translation>
    </message>
</context>
<context>
    <name>MQTTEV</name>
    <message>
        <source>Saved, restarting...</source>
        <translation>تم الحفظ، جارٍ إعادة التشغيل...</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطأ في إرسال البيانات</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>مفعّل</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>الخادم</translation>
    </message>
    <message>
        <source>User</source>
        <translation>المستخدم</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>MQTT settings</source>
        <translation>إعدادات MQTT</translation>
    </message>
</context>
<context>
    <name>ModuleDetailsV</name>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>لتغيير هذا الإعداد، اتصل بشبكة Wi‑Fi المحلية للجهاز</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>إعدادات الشبكة</translation>
    </message>
    <message>
        <source>Internet connection</source>
        <translation>الاتصال بالإنترنت</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>ضبط الوقت</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>إشارات RF</translation>
    </message>
    <message>
        <source>Zones &amp; Keyfobs</source>
        <translation>المناطق وأجهزة التحكم</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>إعدادات الأمان</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>المشاركة</translation>
    </message>
    <message>
        <source>Modbus server</source>
        <translation>خادم Modbus</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>معلومات الجهاز</translation>
    </message>
    <message>
        <source>This device is not connected to the internet. First go to Internet Connection settings.</source>
        <translation>هذا الجهاز غير متصل بالإنترنت. انتقل أولاً إلى إعدادات الاتصال بالإنترنت.</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>الوحدة</translation>
    </message>
    <message>
        <source>Please enter reservoir specifications</source>
        <translation>يرجى إدخال مواصفات الخزان</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>درجة الحرارة</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>الرطوبة</translation>
    </message>
    <message>
        <source>Schedules</source>
        <translation>الجداول الزمنية</translation>
    </message>
    <message>
        <source>If-Then</source>
        <translation>إذا-فإن</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>الاتصال المحلي مطلوب</translation>
    </message>
</context>
<context>
    <name>ModuleInfoV</name>
    <message>
        <source>Refresh (long-press for live)</source>
        <translation>تحديث (اضغط مطولاً للوضع المباشر)</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>مشاركة</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>مباشر</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>معلومات الجهاز</translation>
    </message>
    <message>
        <source>Stop live updates</source>
        <translation>إيقاف التحديث المباشر</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Device info copied</source>
        <translation>تم نسخ معلومات الجهاز</translation>
    </message>
    <message>
        <source>%1 copied</source>
        <translation>تم نسخ %1</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>إعادة تشغيل الجهاز</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>إعادة التشغيل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Reboot this device now?</source>
        <translation>هل تريد إعادة تشغيل هذا الجهاز الآن؟</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>خطأ في إرسال البيانات</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>الاتصال</translation>
    </message>
    <message>
        <source>Local connection active; this older firmware may report Wi-Fi incorrectly</source>
        <translation>الاتصال المحلي نشط؛ قد يبلغ هذا البرنامج الثابت القديم عن حالة Wi-Fi بشكل غير صحيح</translation>
    </message>
    <message>
        <source>Not known right now</source>
        <translation>غير معروف حالياً</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>الإنترنت</translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>الاتصال المحلي</translation>
    </message>
    <message>
        <source>Local IP</source>
        <translation>IP المحلي</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>الخلوي</translation>
    </message>
    <message>
        <source>Status unavailable</source>
        <translation>الحالة غير متوفرة</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>الإشارة</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>الشبكة</translation>
    </message>
    <message>
        <source>Registered</source>
        <translation>مسجل</translation>
    </message>
    <message>
        <source>Not registered</source>
        <translation>غير مسجل</translation>
    </message>
    <message>
        <source>Mobile data</source>
        <translation>بيانات الجوال</translation>
    </message>
    <message>
        <source>GPRS internet</source>
        <translation>إنترنت GPRS</translation>
    </message>
    <message>
        <source>GPRS is connected, but internet data is failing.</source>
        <translation>GPRS متصل، لكن بيانات الإنترنت لا تعمل.</translation>
    </message>
    <message>
        <source>Roaming</source>
        <translation>التجوال</translation>
    </message>
    <message>
        <source>SMS pending</source>
        <translation>رسائل SMS معلقة</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>يرن</translation>
    </message>
    <message>
        <source>System</source>
        <translation>النظام</translation>
    </message>
    <message>
        <source>Software reset</source>
        <translation>إعادة ضبط برمجية</translation>
    </message>
    <message>
        <source>Watchdog</source>
        <translation>المراقب (Watchdog)</translation>
    </message>
    <message>
        <source>Brownout</source>
        <translation>انخفاض الجهد</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>استثناء</translation>
    </message>
    <message>
        <source>Stack overflow</source>
        <translation>تجاوز المكدس</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>أخرى</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>إصدار البرنامج الثابت</translation>
    </message>
    <message>
        <source>Hardware version</source>
        <translation>إصدار العتاد</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>مدة التشغيل</translation>
    </message>
    <message>
        <source>Device time</source>
        <translation>وقت الجهاز</translation>
    </message>
    <message>
        <source>Last reset</source>
        <translation>آخر إعادة ضبط</translation>
    </message>
    <message>
        <source>Fatal error reported</source>
        <translation>تم الإبلاغ عن خطأ فادح</translation>
    </message>
    <message>
        <source>Storage error</source>
        <translation>خطأ في التخزين</translation>
    </message>
    <message>
        <source>Firmware update error</source>
        <translation>خطأ في تحديث البرنامج الثابت</translation>
    </message>
    <message>
        <source>Low memory</source>
        <translation>الذاكرة منخفضة</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>واي فاي</translation>
    </message>
    <message>
        <source>Connected · %1%</source>
        <translation>متصل · %1٪</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation>غير مهيأ</translation>
    </message>
    <message>
        <source>Wi-Fi IP</source>
        <translation>عنوان IP للواي فاي</translation>
    </message>
    <message>
        <source>Ethernet IP</source>
        <translation>عنوان IP للإيثرنت</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>غير متاح</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsV</name>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>لتغيير هذا الإعداد، اتصل بشبكة Wi‑Fi المحلية للجهاز</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>إعدادات الشبكة</translation>
    </message>
    <message>
        <source>Inputs</source>
        <translation>المداخل</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>الأحداث</translation>
    </message>
    <message>
        <source>Internet connection</source>
        <translation>الاتصال بالإنترنت</translation>
    </message>
    <message>
        <source>MQTT settings</source>
        <translation>إعدادات MQTT</translation>
    </message>
    <message>
        <source>Modbus server</source>
        <translation>خادم Modbus</translation>
    </message>
    <message>
        <source>Local password</source>
        <translation>كلمة المرور المحلية</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>المشاركة</translation>
    </message>
    <message>
        <source>Zones &amp; Keyfobs</source>
        <translation>المناطق وأجهزة التحكم</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>إعدادات الأمان</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>المشاهد</translation>
    </message>
    <message>
        <source>Advanced controllers</source>
        <translation>وحدات التحكم المتقدمة</translation>
    </message>
    <message>
        <source>IR remotes</source>
        <translation>أجهزة التحكم بالأشعة تحت الحمراء</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>إشارات RF</translation>
    </message>
    <message>
        <source>SIM users</source>
        <translation>مستخدمو SIM</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>ضبط الوقت</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>معلومات الجهاز</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>General</source>
        <translation>عام</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>الاتصال</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>الأمان</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>الأتمتة</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>Device settings</source>
        <translation>إعدادات الجهاز</translation>
    </message>
    <message>
        <source>First connect the device to a router/modem</source>
        <translation>قم أولاً بتوصيل الجهاز بجهاز توجيه/مودم</translation>
    </message>
    <message>
        <source>This device is not connected to the internet. First go to Internet Connection settings.</source>
        <translation>هذا الجهاز غير متصل بالإنترنت. انتقل أولاً إلى إعدادات الاتصال بالإنترنت.</translation>
    </message>
    <message>
        <source>Remove the local password of %1?</source>
        <translation>هل تريد إزالة كلمة المرور المحلية لـ %1؟</translation>
    </message>
    <message>
        <source>Local password cleared</source>
        <translation>تمت إزالة كلمة المرور المحلية</translation>
    </message>
    <message>
        <source>Local password saved</source>
        <translation>تم حفظ كلمة المرور المحلية</translation>
    </message>
    <message>
        <source>Error configuring module</source>
        <translation>خطأ في تهيئة الوحدة</translation>
    </message>
</context>
<context>
    <name>SubModuleInputV</name>
    <message>
        <source>Input %1</source>
        <translation>المدخل %1</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>نشط</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>غير نشط</translation>
    </message>
</context>
<context>
    <name>SubModuleSwitchV</name>
    <message>
        <source>Output %1</source>
        <translation>المخرج %1</translation>
    </message>
    <message>
        <source>On</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
</context>
<context>
    <name>dSetLocalPassword</name>
    <message>
        <source>Local password</source>
        <translation>كلمة المرور المحلية</translation>
    </message>
    <message>
        <source>Set local password for %1.</source>
        <translation>تعيين كلمة المرور المحلية لـ %1.</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>كلمة المرور الجديدة</translation>
    </message>
    <message>
        <source>Leave empty to disable</source>
        <translation>اتركه فارغاً للتعطيل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>إظهار كلمة المرور</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>إخفاء كلمة المرور</translation>
    </message>
</context>
</TS>
