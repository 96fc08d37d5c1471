<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>NewSupportTicketV</name>
    <message>
        <source>New conversation</source>
        <translation>محادثة جديدة</translation>
    </message>
    <message>
        <source>What can we help with?</source>
        <translation>بماذا يمكننا مساعدتك؟</translation>
    </message>
    <message>
        <source>Your message becomes a support request you can return to at any time.</source>
        <translation>تصبح رسالتك طلب دعم يمكنك العودة إليه في أي وقت.</translation>
    </message>
    <message>
        <source>Type of help</source>
        <translation>نوع المساعدة</translation>
    </message>
    <message>
        <source>Related device (optional)</source>
        <translation>الجهاز المعني (اختياري)</translation>
    </message>
    <message>
        <source>For example: Device goes offline every evening</source>
        <translation>مثال: يصبح الجهاز غير متصل كل مساء</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>الموضوع</translation>
    </message>
    <message>
        <source>Tell us what you expected, what you saw, and what you already tried.</source>
        <translation>أخبرنا بما توقعته وما رأيته وما جربته بالفعل.</translation>
    </message>
    <message>
        <source>What happened?</source>
        <translation>ماذا حدث؟</translation>
    </message>
    <message>
        <source>Create support request</source>
        <translation>إنشاء طلب دعم</translation>
    </message>
    <message>
        <source>Ask for help</source>
        <translation>اطلب المساعدة</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>لم يتم اختيار جهاز</translation>
    </message>
    <message>
        <source>Please enter a description</source>
        <translation>يرجى إدخال وصف</translation>
    </message>
    <message>
        <source>Support request created</source>
        <translation>تم إنشاء طلب الدعم</translation>
    </message>
</context>
<context>
    <name>SupportDiagnosticsConsentTile</name>
    <message>
        <source>Share diagnostics with support</source>
        <translation>مشاركة بيانات التشخيص مع الدعم</translation>
    </message>
    <message>
        <source>Includes app/platform details; configuration, state, and telemetry for all known devices; and recent app, packet, command, and connection logs. Credentials and raw packet contents are removed.</source>
        <translation>يتضمن تفاصيل التطبيق والمنصة، والإعدادات والحالة والقياسات عن بعد لجميع الأجهزة المعروفة، وسجلات حديثة للتطبيق والحزم والأوامر والاتصال. تتم إزالة بيانات الاعتماد ومحتويات الحزم الخام.</translation>
    </message>
</context>
<context>
    <name>SupportEmojiDialog</name>
    <message>
        <source>Choose an emoji</source>
        <translation>اختر رمزًا تعبيريًا</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>SupportEmojiPickerButton</name>
    <message>
        <source>Emoji</source>
        <translation>رمز تعبيري</translation>
    </message>
</context>
<context>
    <name>SupportFileSaver</name>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
</context>
<context>
    <name>SupportHubV</name>
    <message>
        <source>Contact support</source>
        <translation>التواصل مع الدعم</translation>
    </message>
    <message>
        <source>How can we help?</source>
        <translation>كيف يمكننا المساعدة؟</translation>
    </message>
    <message>
        <source>Ask a question or report a problem, then follow the conversation here.</source>
        <translation>اطرح سؤالًا أو أبلغ عن مشكلة، ثم تابع المحادثة هنا.</translation>
    </message>
    <message>
        <source>Ask for help</source>
        <translation>اطلب المساعدة</translation>
    </message>
    <message>
        <source>Your message becomes a support request you can return to at any time.</source>
        <translation>تصبح رسالتك طلب دعم يمكنك العودة إليه في أي وقت.</translation>
    </message>
    <message>
        <source>Active requests</source>
        <translation>الطلبات النشطة</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>بانتظارك</translation>
    </message>
    <message>
        <source>My requests</source>
        <translation>طلباتي</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Support is unavailable</source>
        <translation>الدعم غير متاح</translation>
    </message>
    <message>
        <source>We could not connect to support. Please try again shortly.</source>
        <translation>تعذر الاتصال بالدعم. يرجى المحاولة مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>No requests yet</source>
        <translation>لا توجد طلبات بعد</translation>
    </message>
    <message>
        <source>Your support conversations will stay here.</source>
        <translation>ستبقى محادثات الدعم الخاصة بك هنا.</translation>
    </message>
</context>
<context>
    <name>SupportMessageBubble</name>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>SupportTicketV</name>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Write your reply…</source>
        <translation>اكتب ردك…</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>التواصل مع الدعم</translation>
    </message>
    <message>
        <source>Support is unavailable</source>
        <translation>الدعم غير متاح</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Issue resolved?</source>
        <translation>هل تم حل المشكلة؟</translation>
    </message>
    <message>
        <source>Mark solved</source>
        <translation>تحديد كمحلولة</translation>
    </message>
    <message>
        <source>Support requested updated device information</source>
        <translation>طلب الدعم معلومات محدثة عن الجهاز</translation>
    </message>
    <message>
        <source>Complete the requested checks, then send the updated device information.</source>
        <translation>أكمل الفحوصات المطلوبة، ثم أرسل معلومات الجهاز المحدثة.</translation>
    </message>
    <message>
        <source>Includes app/platform details; configuration, state, and telemetry for all known devices; and recent app, packet, command, and connection logs. Credentials and raw packet contents are removed.</source>
        <translation>يتضمن تفاصيل التطبيق والمنصة، والإعدادات والحالة والقياسات عن بعد لجميع الأجهزة المعروفة، وسجلات حديثة للتطبيق والحزم والأوامر والاتصال. تتم إزالة بيانات الاعتماد ومحتويات الحزم الخام.</translation>
    </message>
    <message>
        <source>Share diagnostics with support</source>
        <translation>مشاركة بيانات التشخيص مع الدعم</translation>
    </message>
    <message>
        <source>Support request created</source>
        <translation>تم إنشاء طلب الدعم</translation>
    </message>
    <message>
        <source>The support team is waiting for your reply.</source>
        <translation>فريق الدعم بانتظار ردك.</translation>
    </message>
    <message>
        <source>Reopen request</source>
        <translation>إعادة فتح الطلب</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>المحادثة</translation>
    </message>
    <message>
        <source>You</source>
        <translation>أنت</translation>
    </message>
    <message>
        <source>Tavik support</source>
        <translation>دعم تافيك</translation>
    </message>
    <message>
        <source>Sending a new reply will reopen this request.</source>
        <translation>سيؤدي إرسال رد جديد إلى إعادة فتح هذا الطلب.</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>الرد</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>إرسال الرد</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>المرفقات</translation>
    </message>
    <message>
        <source>No screenshots or documents attached.</source>
        <translation>لا توجد لقطات شاشة أو مستندات مرفقة.</translation>
    </message>
    <message>
        <source>Delete message</source>
        <translation>حذف الرسالة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete this message from your conversation?</source>
        <translation>هل تريد حذف هذه الرسالة من محادثتك؟</translation>
    </message>
    <message>
        <source>Updated device information sent</source>
        <translation>تم إرسال معلومات الجهاز المحدثة</translation>
    </message>
</context>
</TS>
