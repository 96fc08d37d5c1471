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
</TS>
