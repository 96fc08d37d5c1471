<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ConnectionChip</name>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>Local only</source>
        <translation>Nur lokal</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>Nicht erreichbar</translation>
    </message>
</context>
<context>
    <name>LocalFlows</name>
    <message>
        <source>Set device time using phone time?</source>
        <translation>Gerätezeit anhand der Zeit dieses Geräts einstellen?</translation>
    </message>
    <message>
        <source>Failed to set time</source>
        <translation>Zeit konnte nicht eingestellt werden</translation>
    </message>
    <message>
        <source>Device time set</source>
        <translation>Gerätezeit eingestellt</translation>
    </message>
</context>
<context>
    <name>MQTTEV</name>
    <message>
        <source>Saved, restarting...</source>
        <translation>Gespeichert, Neustart...</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>Fehler beim Senden der Daten</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>MQTT settings</source>
        <translation>MQTT-Einstellungen</translation>
    </message>
</context>
<context>
    <name>ModuleDetailsV</name>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>Um diese Einstellung zu ändern, verbinden Sie sich mit dem lokalen WLAN des Geräts</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>Netzwerkeinstellungen</translation>
    </message>
    <message>
        <source>Internet connection</source>
        <translation>Internetverbindung</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>Zeit einstellen</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>RF-Signale</translation>
    </message>
    <message>
        <source>Zones &amp; Keyfobs</source>
        <translation>Zonen &amp; Handsender</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>Sicherheitseinstellungen</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>Freigabe</translation>
    </message>
    <message>
        <source>Modbus server</source>
        <translation>Modbus-Server</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>Geräteinfo</translation>
    </message>
    <message>
        <source>This device is not connected to the internet. First go to Internet Connection settings.</source>
        <translation>Dieses Gerät ist nicht mit dem Internet verbunden. Öffnen Sie zuerst die Einstellungen der Internetverbindung.</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Please enter reservoir specifications</source>
        <translation>Bitte geben Sie die Behälterdaten ein</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luftfeuchtigkeit</translation>
    </message>
    <message>
        <source>Schedules</source>
        <translation>Zeitpläne</translation>
    </message>
    <message>
        <source>If-Then</source>
        <translation>Wenn-Dann</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Local connection required</source>
        <translation>Lokale Verbindung erforderlich</translation>
    </message>
</context>
<context>
    <name>ModuleInfoV</name>
    <message>
        <source>Refresh (long-press for live)</source>
        <translation>Aktualisieren (lang drücken für Live)</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>Geräteinfo</translation>
    </message>
    <message>
        <source>Stop live updates</source>
        <translation>Live-Aktualisierung beenden</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>getrennt</translation>
    </message>
    <message>
        <source>Device info copied</source>
        <translation>Geräteinfo kopiert</translation>
    </message>
    <message>
        <source>%1 copied</source>
        <translation>%1 kopiert</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>Gerät neu starten</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reboot this device now?</source>
        <translation>Dieses Gerät jetzt neu starten?</translation>
    </message>
    <message>
        <source>Error sending data</source>
        <translation>Fehler beim Senden der Daten</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>Konnektivität</translation>
    </message>
    <message>
        <source>Local connection active; this older firmware may report Wi-Fi incorrectly</source>
        <translation>Lokale Verbindung aktiv; diese ältere Firmware meldet WLAN eventuell falsch</translation>
    </message>
    <message>
        <source>Not known right now</source>
        <translation>Derzeit unbekannt</translation>
    </message>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>Local connection</source>
        <translation>Lokale Verbindung</translation>
    </message>
    <message>
        <source>Local IP</source>
        <translation>Lokale IP</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Mobilfunk</translation>
    </message>
    <message>
        <source>Status unavailable</source>
        <translation>Status nicht verfügbar</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Registered</source>
        <translation>Registriert</translation>
    </message>
    <message>
        <source>Not registered</source>
        <translation>Nicht registriert</translation>
    </message>
    <message>
        <source>Mobile data</source>
        <translation>Mobile Daten</translation>
    </message>
    <message>
        <source>GPRS internet</source>
        <translation>GPRS-Internet</translation>
    </message>
    <message>
        <source>GPRS is connected, but internet data is failing.</source>
        <translation>GPRS ist verbunden, aber die Internetdaten schlagen fehl.</translation>
    </message>
    <message>
        <source>Roaming</source>
        <translation>Roaming</translation>
    </message>
    <message>
        <source>SMS pending</source>
        <translation>SMS ausstehend</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Klingelt</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Software reset</source>
        <translation>Software-Neustart</translation>
    </message>
    <message>
        <source>Watchdog</source>
        <translation>Watchdog</translation>
    </message>
    <message>
        <source>Brownout</source>
        <translation>Unterspannung</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Ausnahme</translation>
    </message>
    <message>
        <source>Stack overflow</source>
        <translation>Stapelüberlauf</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Firmware-Version</translation>
    </message>
    <message>
        <source>Hardware version</source>
        <translation>Hardware-Version</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Betriebszeit</translation>
    </message>
    <message>
        <source>Device time</source>
        <translation>Gerätezeit</translation>
    </message>
    <message>
        <source>Last reset</source>
        <translation>Letzter Neustart</translation>
    </message>
    <message>
        <source>Fatal error reported</source>
        <translation>Schwerer Fehler gemeldet</translation>
    </message>
    <message>
        <source>Storage error</source>
        <translation>Speicherfehler</translation>
    </message>
    <message>
        <source>Firmware update error</source>
        <translation>Fehler bei der Firmware-Aktualisierung</translation>
    </message>
    <message>
        <source>Low memory</source>
        <translation>Wenig Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>Connected · %1%</source>
        <translation>Verbunden · %1 %</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation>Nicht eingerichtet</translation>
    </message>
    <message>
        <source>Wi-Fi IP</source>
        <translation>WLAN-IP</translation>
    </message>
    <message>
        <source>Ethernet IP</source>
        <translation>Ethernet-IP-Adresse</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsV</name>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>Um diese Einstellung zu ändern, verbinden Sie sich mit dem lokalen WLAN des Geräts</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>Network settings</source>
        <translation>Netzwerkeinstellungen</translation>
    </message>
    <message>
        <source>Inputs</source>
        <translation>Eingänge</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Internet connection</source>
        <translation>Internetverbindung</translation>
    </message>
    <message>
        <source>MQTT settings</source>
        <translation>MQTT-Einstellungen</translation>
    </message>
    <message>
        <source>Modbus server</source>
        <translation>Modbus-Server</translation>
    </message>
    <message>
        <source>Local password</source>
        <translation>Lokales Passwort</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>Freigabe</translation>
    </message>
    <message>
        <source>Zones &amp; Keyfobs</source>
        <translation>Zonen &amp; Handsender</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>Sicherheitseinstellungen</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Szenen</translation>
    </message>
    <message>
        <source>Advanced controllers</source>
        <translation>Erweiterte Regler</translation>
    </message>
    <message>
        <source>IR remotes</source>
        <translation>IR-Fernbedienungen</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>RF-Signale</translation>
    </message>
    <message>
        <source>SIM users</source>
        <translation>SIM-Benutzer</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>Zeit einstellen</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>Geräteinfo</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Connectivity</source>
        <translation>Konnektivität</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Automatisierung</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Device settings</source>
        <translation>Geräteeinstellungen</translation>
    </message>
    <message>
        <source>First connect the device to a router/modem</source>
        <translation>Verbinden Sie das Gerät zuerst mit einem Router/Modem</translation>
    </message>
    <message>
        <source>This device is not connected to the internet. First go to Internet Connection settings.</source>
        <translation>Dieses Gerät ist nicht mit dem Internet verbunden. Öffnen Sie zuerst die Einstellungen der Internetverbindung.</translation>
    </message>
    <message>
        <source>Remove the local password of %1?</source>
        <translation>Das lokale Passwort von %1 entfernen?</translation>
    </message>
    <message>
        <source>Local password cleared</source>
        <translation>Lokales Passwort entfernt</translation>
    </message>
    <message>
        <source>Local password saved</source>
        <translation>Lokales Passwort gespeichert</translation>
    </message>
    <message>
        <source>Error configuring module</source>
        <translation>Fehler beim Konfigurieren des Moduls</translation>
    </message>
</context>
<context>
    <name>SubModuleInputV</name>
    <message>
        <source>Input %1</source>
        <translation>Eingang %1</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inaktiv</translation>
    </message>
</context>
<context>
    <name>SubModuleSwitchV</name>
    <message>
        <source>Output %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>dSetLocalPassword</name>
    <message>
        <source>Local password</source>
        <translation>Lokales Passwort</translation>
    </message>
    <message>
        <source>Set local password for %1.</source>
        <translation>Lokales Passwort für %1 festlegen.</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Leave empty to disable</source>
        <translation>Leer lassen zum Deaktivieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
</context>
</TS>
