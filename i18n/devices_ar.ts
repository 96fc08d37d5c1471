<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>ConnectivitySheet</name>
    <message>
        <source>Connections</source>
        <translation>الاتصالات</translation>
    </message>
    <message>
        <source>Reach</source>
        <translation>الوصول</translation>
    </message>
    <message>
        <source>This phone to the device</source>
        <translation>هذا الهاتف إلى الجهاز</translation>
    </message>
    <message>
        <source>The device to the internet</source>
        <translation>الجهاز إلى الإنترنت</translation>
    </message>
    <message>
        <source>Cellular detail</source>
        <translation>تفاصيل الشبكة الخلوية</translation>
    </message>
    <message>
        <source>Things to check</source>
        <translation>أمور يجب التحقق منها</translation>
    </message>
    <message>
        <source>Make sure the device is powered on.</source>
        <translation>تأكد من أن الجهاز قيد التشغيل.</translation>
    </message>
    <message>
        <source>Check the device’s Wi‑Fi or Ethernet connection.</source>
        <translation>تحقق من اتصال Wi‑Fi أو Ethernet للجهاز.</translation>
    </message>
    <message>
        <source>Verify your phone has an active internet connection.</source>
        <translation>تأكد من أن هاتفك متصل بالإنترنت.</translation>
    </message>
    <message>
        <source>For direct control, connect your phone to the same Wi‑Fi network as the device.</source>
        <translation>للتحكم المباشر، صِل هاتفك بشبكة Wi‑Fi نفسها التي يتصل بها الجهاز.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
</context>
<context>
    <name>ConnectivityTexts</name>
    <message>
        <source>Connecting…</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>Cannot reach this device</source>
        <translation>تعذّر الوصول إلى هذا الجهاز</translation>
    </message>
    <message>
        <source>Reachable on this network only</source>
        <translation>يمكن الوصول إليه على هذه الشبكة فقط</translation>
    </message>
    <message>
        <source>Connected directly</source>
        <translation>متصل مباشرة</translation>
    </message>
    <message>
        <source>Connected over the internet</source>
        <translation>متصل عبر الإنترنت</translation>
    </message>
    <message>
        <source>Last reported: </source>
        <translation>آخر تقرير: </translation>
    </message>
    <message>
        <source>It is not answering over any connection.</source>
        <translation>لا يستجيب عبر أي اتصال.</translation>
    </message>
    <message>
        <source>The device is not connected to the internet, so you will not be able to control it once you leave this Wi-Fi.</source>
        <translation>الجهاز غير متصل بالإنترنت، لذا لن تتمكن من التحكم به بعد مغادرة شبكة Wi-Fi هذه.</translation>
    </message>
    <message>
        <source>Your phone is talking to the device over the local network, which is the fastest path.</source>
        <translation>يتواصل هاتفك مع الجهاز عبر الشبكة المحلية، وهو أسرع مسار.</translation>
    </message>
    <message>
        <source>It is also reachable over the internet.</source>
        <translation>ويمكن الوصول إليه عبر الإنترنت أيضًا.</translation>
    </message>
    <message>
        <source>Commands travel through the cloud. Joining the same Wi-Fi as the device gives a faster, direct connection.</source>
        <translation>تمر الأوامر عبر السحابة. الاتصال بشبكة Wi-Fi نفسها التي يتصل بها الجهاز يمنحك اتصالًا مباشرًا وأسرع.</translation>
    </message>
    <message>
        <source>The cellular modem is not responding.</source>
        <translation>المودم الخلوي لا يستجيب.</translation>
    </message>
    <message>
        <source>No SIM card is detected.</source>
        <translation>لم يتم اكتشاف شريحة SIM.</translation>
    </message>
    <message>
        <source>The SIM has no network coverage.</source>
        <translation>لا توجد تغطية شبكة للشريحة.</translation>
    </message>
    <message>
        <source>The SIM has signal but no data connection — usually credit or APN.</source>
        <translation>للشريحة إشارة لكن دون اتصال بيانات — غالبًا بسبب الرصيد أو APN.</translation>
    </message>
    <message>
        <source>GPRS is connected, but internet data is failing.</source>
        <translation>GPRS متصل، لكن بيانات الإنترنت لا تعمل.</translation>
    </message>
    <message>
        <source>The device cannot join its saved Wi-Fi network.</source>
        <translation>لا يستطيع الجهاز الاتصال بشبكة Wi-Fi المحفوظة.</translation>
    </message>
    <message>
        <source>Wi‑Fi</source>
        <translation>واي فاي</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>إيثرنت</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Wi-Fi access point</source>
        <translation>نقطة وصول Wi-Fi</translation>
    </message>
    <message>
        <source>Broadcasting its own setup network</source>
        <translation>يبث شبكة الإعداد الخاصة به</translation>
    </message>
    <message>
        <source>Connected · %1% (%2 dBm)</source>
        <translation>متصل · %1٪ (⁦%2 dBm⁩)</translation>
    </message>
    <message>
        <source>Local connection active; this older firmware may report Wi-Fi incorrectly</source>
        <translation>الاتصال المحلي نشط؛ قد تُبلغ هذه البرامج الثابتة القديمة عن Wi-Fi بشكل غير صحيح</translation>
    </message>
    <message>
        <source>Saved network not joined</source>
        <translation>لم يتم الانضمام إلى الشبكة المحفوظة</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>الشبكة الخلوية</translation>
    </message>
    <message>
        <source>No status reported yet</source>
        <translation>لم يتم الإبلاغ عن حالة بعد</translation>
    </message>
    <message>
        <source>Modem not responding</source>
        <translation>المودم لا يستجيب</translation>
    </message>
    <message>
        <source>No SIM card detected</source>
        <translation>لم يتم اكتشاف شريحة SIM</translation>
    </message>
    <message>
        <source>Searching for a network</source>
        <translation>جارٍ البحث عن شبكة</translation>
    </message>
    <message>
        <source>Signal %1% · no data connection</source>
        <translation>الإشارة %1٪ · لا يوجد اتصال بيانات</translation>
    </message>
    <message>
        <source>Data connected · %1% · roaming</source>
        <translation>البيانات متصلة · %1٪ · تجوال</translation>
    </message>
    <message>
        <source>Data connected · %1%</source>
        <translation>البيانات متصلة · %1٪</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>المودم</translation>
    </message>
    <message>
        <source>Responding</source>
        <translation>يستجيب</translation>
    </message>
    <message>
        <source>Not responding</source>
        <translation>لا يستجيب</translation>
    </message>
    <message>
        <source>SIM card</source>
        <translation>شريحة SIM</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهزة</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>غير مكتشفة</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>الشبكة</translation>
    </message>
    <message>
        <source>Registered (roaming)</source>
        <translation>مسجّل (تجوال)</translation>
    </message>
    <message>
        <source>Registered</source>
        <translation>مسجّل</translation>
    </message>
    <message>
        <source>No coverage</source>
        <translation>لا توجد تغطية</translation>
    </message>
    <message>
        <source>Mobile data</source>
        <translation>بيانات الجوال</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>عنوان IP</translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation>مُعيَّن</translation>
    </message>
    <message>
        <source>Not assigned</source>
        <translation>غير مُعيَّن</translation>
    </message>
    <message>
        <source>Direct, over your local network</source>
        <translation>مباشر، عبر شبكتك المحلية</translation>
    </message>
    <message>
        <source>No direct connection right now</source>
        <translation>لا يوجد اتصال مباشر حاليًا</translation>
    </message>
    <message>
        <source>Connected — reachable from anywhere</source>
        <translation>متصل — يمكن الوصول إليه من أي مكان</translation>
    </message>
    <message>
        <source>Not connected — no access from outside this network</source>
        <translation>غير متصل — لا وصول من خارج هذه الشبكة</translation>
    </message>
    <message>
        <source>Not known right now</source>
        <translation>غير معروف حاليًا</translation>
    </message>
    <message>
        <source>Turned off for this device</source>
        <translation>متوقف لهذا الجهاز</translation>
    </message>
    <message>
        <source>Last reported </source>
        <translation>آخر تقرير </translation>
    </message>
</context>
<context>
    <name>DeviceAddressDialog</name>
    <message>
        <source>IP Address</source>
        <translation>عنوان IP</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>DeviceEntryCard</name>
    <message>
        <source>Open device details</source>
        <translation>فتح تفاصيل الجهاز</translation>
    </message>
    <message>
        <source>Collapse device information</source>
        <translation>طي معلومات الجهاز</translation>
    </message>
    <message>
        <source>Expand device information</source>
        <translation>توسيع معلومات الجهاز</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>يدوي</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>تلقائي</translation>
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
        <source>Show</source>
        <translation>إظهار</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>إخفاء</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>استعادة</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>المعرّف</translation>
    </message>
    <message>
        <source>Part #</source>
        <translation>رقم القطعة</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>آخر ظهور</translation>
    </message>
    <message>
        <source>Detection</source>
        <translation>طريقة الاكتشاف</translation>
    </message>
    <message>
        <source>Copy ID</source>
        <translation>نسخ المعرّف</translation>
    </message>
    <message>
        <source>Copy IP</source>
        <translation>نسخ IP</translation>
    </message>
    <message>
        <source>Change IP</source>
        <translation>تغيير IP</translation>
    </message>
</context>
<context>
    <name>DeviceListing</name>
    <message>
        <source>Hidden</source>
        <translation>مخفي</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>غير متصل بالشبكة</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>متاح</translation>
    </message>
    <message>
        <source>Discovered</source>
        <translation>تم اكتشافه</translation>
    </message>
</context>
<context>
    <name>DevicesV</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Add by IP</source>
        <translation>إضافة عبر IP</translation>
    </message>
    <message>
        <source>My IP: </source>
        <translation>عنوان IP الخاص بي: </translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>الأجهزة</translation>
    </message>
    <message>
        <source>Auto-scan ON</source>
        <translation>البحث التلقائي مفعّل</translation>
    </message>
    <message>
        <source>Auto-scan OFF</source>
        <translation>البحث التلقائي متوقف</translation>
    </message>
    <message>
        <source>Scan now</source>
        <translation>ابحث الآن</translation>
    </message>
    <message>
        <source>Auto-scan disabled. Add devices manually by IP.</source>
        <translation>البحث التلقائي متوقف. أضف الأجهزة يدويًا عبر IP.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>My devices</source>
        <translation>أجهزتي</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>الشبكة</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>مخفي</translation>
    </message>
    <message>
        <source>Phone and device are connected to the same Wi-Fi network.</source>
        <translation>الهاتف والجهاز متصلان بشبكة Wi-Fi نفسها.</translation>
    </message>
    <message>
        <source>No devices found.</source>
        <translation>لم يتم العثور على أجهزة.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>No hidden devices.</source>
        <translation>لا توجد أجهزة مخفية.</translation>
    </message>
    <message>
        <source>No new devices found yet.</source>
        <translation>لم يتم العثور على أجهزة جديدة بعد.</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>%1 (%2) is known at %3. Use %4 for it?</source>
        <translation>%1 (%2) معروف على العنوان %3. هل تريد استخدام %4 له؟</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>تم بنجاح</translation>
    </message>
    <message>
        <source>Failed: </source>
        <translation>فشل: </translation>
    </message>
    <message>
        <source>Change IP</source>
        <translation>تغيير IP</translation>
    </message>
    <message>
        <source>This feature is temporarily unavailable</source>
        <translation>هذه الميزة غير متاحة مؤقتًا</translation>
    </message>
    <message>
        <source>%1/%2 connected · %3 discovered</source>
        <translation>%1/%2 متصل · %3 مكتشف</translation>
    </message>
</context>
<context>
    <name>RemoveDeviceDialog</name>
    <message>
        <source>Remove?</source>
        <translation>إزالة؟</translation>
    </message>
    <message>
        <source>No</source>
        <translation>لا</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>نعم</translation>
    </message>
</context>
<context>
    <name>WDeviceNotFound</name>
    <message>
        <source>No new devices found yet.</source>
        <translation>لم يتم العثور على أجهزة جديدة بعد.</translation>
    </message>
    <message>
        <source>For faster connection, please check the following:</source>
        <translation>لاتصال أسرع، يرجى التحقق مما يلي:</translation>
    </message>
    <message>
        <source>Phone and device are connected to the same Wi-Fi network.</source>
        <translation>الهاتف والجهاز متصلان بشبكة Wi-Fi نفسها.</translation>
    </message>
    <message>
        <source>Turn off VPN temporarily.</source>
        <translation>أوقف VPN مؤقتًا.</translation>
    </message>
</context>
<context>
    <name>WNewDeviceCard</name>
    <message>
        <source>New device detected</source>
        <translation>تم اكتشاف جهاز جديد</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>المعرّف</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>رفض</translation>
    </message>
    <message>
        <source>The device will not be added</source>
        <translation>لن تتم إضافة الجهاز</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>رجوع</translation>
    </message>
    <message>
        <source>You can change this later from the Devices page in the side menu.</source>
        <translation>يمكنك تغيير ذلك لاحقًا من صفحة الأجهزة في القائمة الجانبية.</translation>
    </message>
</context>
<context>
    <name>LinkProblemLine</name>
    <message>
        <source>The module refused the connection. Its local password may be needed.</source>
        <translation>رفضت الوحدة الاتصال. قد تكون كلمة مرورها المحلية مطلوبة.</translation>
    </message>
    <message>
        <source>Nothing answers at this address. Check that the module is on and on this network.</source>
        <translation>لا شيء يجيب على هذا العنوان. تحقق من أن الوحدة تعمل وأنها على هذه الشبكة.</translation>
    </message>
    <message>
        <source>No answer in time at this address.</source>
        <translation>لم يصل رد في الوقت المحدد من هذا العنوان.</translation>
    </message>
    <message>
        <source>Another module answers at this address.</source>
        <translation>وحدة أخرى تجيب على هذا العنوان.</translation>
    </message>
    <message>
        <source>Can't connect</source>
        <translation>يتعذر الاتصال</translation>
    </message>
</context>
</TS>
