<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>EventsV</name>
    <message>
        <source> became </source>
        <translation> wurde </translation>
    </message>
    <message>
        <source> executed</source>
        <translation> ausgeführt</translation>
    </message>
    <message>
        <source> resumed after power loss</source>
        <translation> nach Stromausfall fortgesetzt</translation>
    </message>
    <message>
        <source> triggered</source>
        <translation> ausgelöst</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Aktivität</translation>
    </message>
    <message>
        <source>Alarm armed</source>
        <translation>Alarm scharf geschaltet</translation>
    </message>
    <message>
        <source>Alarm disarmed</source>
        <translation>Alarm unscharf geschaltet</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Android app</source>
        <translation>Android-App</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Automatic control</source>
        <translation>Automatische Steuerung</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Cloud SMS could not be sent</source>
        <translation>Cloud-SMS konnte nicht gesendet werden</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Device booted</source>
        <translation>Gerät gestartet</translation>
    </message>
    <message>
        <source>Device offline</source>
        <translation>Gerät offline</translation>
    </message>
    <message>
        <source>Device online</source>
        <translation>Gerät online</translation>
    </message>
    <message>
        <source>Device rebooted</source>
        <translation>Gerät neu gestartet</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>IFTT</source>
        <translation>IFTT</translation>
    </message>
    <message>
        <source>IFTTT task executed</source>
        <translation>IFTTT-Aufgabe ausgeführt</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inaktiv</translation>
    </message>
    <message>
        <source>Input </source>
        <translation>Eingang </translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>Lokale Verbindung</translation>
    </message>
    <message>
        <source>Local web interface</source>
        <translation>Lokale Weboberfläche</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>Modbus</source>
        <translation>Modbus</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Physical input</source>
        <translation>Physischer Eingang</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>RF remote</source>
        <translation>RF-Fernbedienung</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Remote connection</source>
        <translation>Fernverbindung</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Szenen</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Schedule </source>
        <translation>Zeitplan </translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Siren off</source>
        <translation>Sirene aus</translation>
    </message>
    <message>
        <source>Siren on</source>
        <translation>Sirene an</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Web app</source>
        <translation>Web-App</translation>
    </message>
    <message>
        <source>Windows app</source>
        <translation>Windows-App</translation>
    </message>
    <message>
        <source>Zone </source>
        <translation>Zone </translation>
    </message>
    <message>
        <source>iOS app</source>
        <translation>iOS-App</translation>
    </message>
</context>
<context>
    <name>NotificationsV</name>
    <message>
        <source>Device, support, and account updates will appear here.</source>
        <translation>Neuigkeiten zu Geräten, Support und Konto erscheinen hier.</translation>
    </message>
    <message>
        <source>Load more</source>
        <translation>Mehr laden</translation>
    </message>
    <message>
        <source>Mark all read</source>
        <translation>Alle gelesen</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>You're all caught up</source>
        <translation>Du bist auf dem neuesten Stand</translation>
    </message>
</context>
<context>
    <name>DirectRuleEditorSheet</name>
    <message>
        <source>0 = keep connected</source>
        <translation>0 = Verbindung halten</translation>
    </message>
    <message>
        <source>Add phone numbers that are allowed to call the device.</source>
        <translation>Fügen Sie Telefonnummern hinzu, die das Gerät anrufen dürfen.</translation>
    </message>
    <message>
        <source>Call duration (seconds)</source>
        <translation>Anrufdauer (Sekunden)</translation>
    </message>
    <message>
        <source>Call duration must be between 0 and 65535 seconds.</source>
        <translation>Die Anrufdauer muss zwischen 0 und 65535 Sekunden liegen.</translation>
    </message>
    <message>
        <source>Select at least one SIM user for direct channels.</source>
        <translation>Wählen Sie für direkte Kanäle mindestens einen SIM-Benutzer aus.</translation>
    </message>
</context>
<context>
    <name>NotificationService</name>
    <message>
        <source>Could not initialize notifications</source>
        <translation>Benachrichtigungen konnten nicht eingerichtet werden</translation>
    </message>
</context>
<context>
    <name>NotificationSettingsV</name>
    <message>
        <source>Alarm Siren</source>
        <translation>Alarmsirene</translation>
    </message>
    <message>
        <source>Alarm Status Change</source>
        <translation>Änderung des Alarmstatus</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>Error getting information</source>
        <translation>Fehler beim Abrufen der Informationen</translation>
    </message>
    <message>
        <source>Notification Settings</source>
        <translation>Benachrichtigungseinstellungen</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
<context>
    <name>NotificationSettingsV2</name>
    <message>
        <source>Alert Rules</source>
        <translation>Alarmregeln</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Cloud notifications</source>
        <translation>Cloud-Benachrichtigungen</translation>
    </message>
    <message>
        <source>Configure which notification channels to use for each alert type. Channels marked with $ use credit.</source>
        <translation>Legen Sie für jede Alarmart fest, welche Benachrichtigungskanäle verwendet werden. Mit $ markierte Kanäle verbrauchen Guthaben.</translation>
    </message>
    <message>
        <source>Could not load this setting. Retry.</source>
        <translation>Diese Einstellung konnte nicht geladen werden. Erneut versuchen.</translation>
    </message>
    <message>
        <source>Current Balance</source>
        <translation>Aktuelles Guthaben</translation>
    </message>
    <message>
        <source>Direct SIM notifications</source>
        <translation>Direkte SIM-Benachrichtigungen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen…</translation>
    </message>
    <message>
        <source>Manage locally</source>
        <translation>Lokal verwalten</translation>
    </message>
    <message>
        <source>Notification Settings</source>
        <translation>Benachrichtigungseinstellungen</translation>
    </message>
    <message>
        <source>Only the device owner can manage this setting.</source>
        <translation>Nur der Besitzer des Geräts kann diese Einstellung verwalten.</translation>
    </message>
    <message>
        <source>Owner only</source>
        <translation>Nur Besitzer</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>SIM</source>
        <translation>SIM</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Toman</source>
        <translation>Toman</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>EventActorLabel</name>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
</TS>
