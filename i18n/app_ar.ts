<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
  <context>
    <name>AlreadyRunningDialog</name>
    <message>
      <source>TAVIK is already running</source>
      <translation>TAVIK قيد التشغيل بالفعل</translation>
    </message>
    <message>
      <source>Another copy of TAVIK is using this data folder and did not respond. Switch to its window, or close it and start TAVIK again.</source>
      <translation>نسخة أخرى من TAVIK تستخدم مجلد البيانات هذا ولم تستجب. انتقل إلى نافذتها، أو أغلقها ثم شغّل TAVIK مرة أخرى.</translation>
    </message>
    <message>
      <source>Data folder</source>
      <translation>مجلد البيانات</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>موافق</translation>
    </message>
  </context>
</TS>
