<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>NetworkValidators</name>
    <message>
        <source>Maximum 31 characters</source>
        <translation>31 حرفًا كحد أقصى</translation>
    </message>
    <message>
        <source>Invalid IP address</source>
        <translation>عنوان IP غير صالح</translation>
    </message>
    <message>
        <source>Gateway must be in the same subnet</source>
        <translation>يجب أن تكون البوابة في الشبكة الفرعية نفسها</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>This page is not available yet.</source>
        <translation>هذه الصفحة غير متاحة بعد.</translation>
    </message>
</context>
<context>
    <name>RelativeTime</name>
    <message>
        <source>a moment ago</source>
        <translation>منذ لحظات</translation>
    </message>
    <message>
        <source>a minute ago</source>
        <translation>منذ دقيقة</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>منذ %n دقيقة</numerusform>
            <numerusform>منذ دقيقة</numerusform>
            <numerusform>منذ دقيقتين</numerusform>
            <numerusform>منذ %n دقائق</numerusform>
            <numerusform>منذ %n دقيقة</numerusform>
            <numerusform>منذ %n دقيقة</numerusform>
        </translation>
    </message>
    <message>
        <source>about an hour ago</source>
        <translation>منذ ساعة تقريبًا</translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>منذ %n ساعة</numerusform>
            <numerusform>منذ ساعة</numerusform>
            <numerusform>منذ ساعتين</numerusform>
            <numerusform>منذ %n ساعات</numerusform>
            <numerusform>منذ %n ساعة</numerusform>
            <numerusform>منذ %n ساعة</numerusform>
        </translation>
    </message>
    <message>
        <source>a day ago</source>
        <translation>منذ يوم</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>منذ %n يوم</numerusform>
            <numerusform>منذ يوم</numerusform>
            <numerusform>منذ يومين</numerusform>
            <numerusform>منذ %n أيام</numerusform>
            <numerusform>منذ %n يومًا</numerusform>
            <numerusform>منذ %n يوم</numerusform>
        </translation>
    </message>
    <message>
        <source>about a month ago</source>
        <translation>منذ شهر تقريبًا</translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>منذ %n شهر</numerusform>
            <numerusform>منذ شهر</numerusform>
            <numerusform>منذ شهرين</numerusform>
            <numerusform>منذ %n أشهر</numerusform>
            <numerusform>منذ %n شهرًا</numerusform>
            <numerusform>منذ %n شهر</numerusform>
        </translation>
    </message>
    <message>
        <source>about a year ago</source>
        <translation>منذ سنة تقريبًا</translation>
    </message>
    <message numerus="yes">
        <source>%n years ago</source>
        <translation>
            <numerusform>منذ %n سنة</numerusform>
            <numerusform>منذ سنة</numerusform>
            <numerusform>منذ سنتين</numerusform>
            <numerusform>منذ %n سنوات</numerusform>
            <numerusform>منذ %n سنة</numerusform>
            <numerusform>منذ %n سنة</numerusform>
        </translation>
    </message>
    <message>
        <source>now</source>
        <translation>الآن</translation>
    </message>
    <message>
        <source>%1m</source>
        <translation>%1 د</translation>
    </message>
    <message>
        <source>%1h</source>
        <translation>%1 س</translation>
    </message>
    <message>
        <source>%1d</source>
        <translation>%1 ي</translation>
    </message>
    <message>
        <source>%1s ago</source>
        <translation>منذ %1 ث</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Schedules</source>
        <translation>الجداول الزمنية</translation>
    </message>
</context>
<context>
    <name>UnreadableItemsRow</name>
    <message>
        <source>1 item this app can't show</source>
        <translation>عنصر واحد لا يستطيع هذا التطبيق عرضه</translation>
    </message>
    <message numerus="yes">
        <source>%n items this app can't show</source>
        <translation>
            <numerusform>%n عنصر لا يستطيع هذا التطبيق عرضها</numerusform>
            <numerusform>عنصر واحد لا يستطيع هذا التطبيق عرضه</numerusform>
            <numerusform>عنصران لا يستطيع هذا التطبيق عرضهما</numerusform>
            <numerusform>%n عناصر لا يستطيع هذا التطبيق عرضها</numerusform>
            <numerusform>%n عنصرًا لا يستطيع هذا التطبيق عرضها</numerusform>
            <numerusform>%n عنصر لا يستطيع هذا التطبيق عرضها</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Another account's data on this computer could not be erased. Free up disk space and try again.</source>
        <translation>تعذّر مسح بيانات حساب آخر على هذا الحاسوب. حرّر مساحة على القرص ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Cloud service unavailable</source>
        <translation>الخدمة السحابية غير متاحة</translation>
    </message>
</context>
</TS>
