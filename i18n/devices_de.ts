<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ConnectivitySheet</name>
    <message>
        <source>Connections</source>
        <translation>Verbindungen</translation>
    </message>
    <message>
        <source>Reach</source>
        <translation>Erreichbarkeit</translation>
    </message>
    <message>
        <source>This phone to the device</source>
        <translation>Dieses Telefon zum Gerät</translation>
    </message>
    <message>
        <source>The device to the internet</source>
        <translation>Das Gerät zum Internet</translation>
    </message>
    <message>
        <source>Cellular detail</source>
        <translation>Mobilfunk im Detail</translation>
    </message>
    <message>
        <source>Things to check</source>
        <translation>Zu prüfen</translation>
    </message>
    <message>
        <source>Make sure the device is powered on.</source>
        <translation>Stellen Sie sicher, dass das Gerät eingeschaltet ist.</translation>
    </message>
    <message>
        <source>Check the device’s Wi‑Fi or Ethernet connection.</source>
        <translation>Prüfen Sie die WLAN- oder Ethernet-Verbindung des Geräts.</translation>
    </message>
    <message>
        <source>Verify your phone has an active internet connection.</source>
        <translation>Prüfen Sie, ob Ihr Telefon mit dem Internet verbunden ist.</translation>
    </message>
    <message>
        <source>For direct control, connect your phone to the same Wi‑Fi network as the device.</source>
        <translation>Für die direkte Steuerung verbinden Sie Ihr Telefon mit demselben WLAN wie das Gerät.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>ConnectivityTexts</name>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>Cannot reach this device</source>
        <translation>Gerät nicht erreichbar</translation>
    </message>
    <message>
        <source>Reachable on this network only</source>
        <translation>Nur in diesem Netzwerk erreichbar</translation>
    </message>
    <message>
        <source>Connected directly</source>
        <translation>Direkt verbunden</translation>
    </message>
    <message>
        <source>Connected over the internet</source>
        <translation>Über das Internet verbunden</translation>
    </message>
    <message>
        <source>Last reported: </source>
        <translation>Zuletzt gemeldet: </translation>
    </message>
    <message>
        <source>It is not answering over any connection.</source>
        <translation>Es antwortet über keine Verbindung.</translation>
    </message>
    <message>
        <source>The device is not connected to the internet, so you will not be able to control it once you leave this Wi-Fi.</source>
        <translation>Das Gerät ist nicht mit dem Internet verbunden. Sobald Sie dieses WLAN verlassen, können Sie es nicht mehr steuern.</translation>
    </message>
    <message>
        <source>Your phone is talking to the device over the local network, which is the fastest path.</source>
        <translation>Ihr Telefon spricht über das lokale Netzwerk mit dem Gerät – der schnellste Weg.</translation>
    </message>
    <message>
        <source>It is also reachable over the internet.</source>
        <translation>Es ist auch über das Internet erreichbar.</translation>
    </message>
    <message>
        <source>Commands travel through the cloud. Joining the same Wi-Fi as the device gives a faster, direct connection.</source>
        <translation>Befehle laufen über die Cloud. Im selben WLAN wie das Gerät erhalten Sie eine schnellere, direkte Verbindung.</translation>
    </message>
    <message>
        <source>The cellular modem is not responding.</source>
        <translation>Das Mobilfunkmodem antwortet nicht.</translation>
    </message>
    <message>
        <source>No SIM card is detected.</source>
        <translation>Keine SIM-Karte erkannt.</translation>
    </message>
    <message>
        <source>The SIM has no network coverage.</source>
        <translation>Die SIM-Karte hat keinen Netzempfang.</translation>
    </message>
    <message>
        <source>The SIM has signal but no data connection — usually credit or APN.</source>
        <translation>Die SIM-Karte hat Empfang, aber keine Datenverbindung – meist Guthaben oder APN.</translation>
    </message>
    <message>
        <source>GPRS is connected, but internet data is failing.</source>
        <translation>GPRS ist verbunden, aber die Internetdaten schlagen fehl.</translation>
    </message>
    <message>
        <source>The device cannot join its saved Wi-Fi network.</source>
        <translation>Das Gerät kann sich nicht mit seinem gespeicherten WLAN verbinden.</translation>
    </message>
    <message>
        <source>Wi‑Fi</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>Wi-Fi access point</source>
        <translation>WLAN-Zugangspunkt</translation>
    </message>
    <message>
        <source>Broadcasting its own setup network</source>
        <translation>Sendet sein eigenes Einrichtungsnetz</translation>
    </message>
    <message>
        <source>Connected · %1% (%2 dBm)</source>
        <translation>Verbunden · %1% (%2 dBm)</translation>
    </message>
    <message>
        <source>Local connection active; this older firmware may report Wi-Fi incorrectly</source>
        <translation>Lokale Verbindung aktiv; diese ältere Firmware meldet WLAN eventuell falsch</translation>
    </message>
    <message>
        <source>Saved network not joined</source>
        <translation>Gespeichertes Netzwerk nicht verbunden</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Mobilfunk</translation>
    </message>
    <message>
        <source>No status reported yet</source>
        <translation>Noch kein Status gemeldet</translation>
    </message>
    <message>
        <source>Modem not responding</source>
        <translation>Modem antwortet nicht</translation>
    </message>
    <message>
        <source>No SIM card detected</source>
        <translation>Keine SIM-Karte erkannt</translation>
    </message>
    <message>
        <source>Searching for a network</source>
        <translation>Suche nach Netz</translation>
    </message>
    <message>
        <source>Signal %1% · no data connection</source>
        <translation>Signal %1% · keine Datenverbindung</translation>
    </message>
    <message>
        <source>Data connected · %1% · roaming</source>
        <translation>Daten verbunden · %1% · Roaming</translation>
    </message>
    <message>
        <source>Data connected · %1%</source>
        <translation>Daten verbunden · %1%</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Responding</source>
        <translation>Antwortet</translation>
    </message>
    <message>
        <source>Not responding</source>
        <translation>Antwortet nicht</translation>
    </message>
    <message>
        <source>SIM card</source>
        <translation>SIM-Karte</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Nicht erkannt</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netz</translation>
    </message>
    <message>
        <source>Registered (roaming)</source>
        <translation>Registriert (Roaming)</translation>
    </message>
    <message>
        <source>Registered</source>
        <translation>Registriert</translation>
    </message>
    <message>
        <source>No coverage</source>
        <translation>Kein Empfang</translation>
    </message>
    <message>
        <source>Mobile data</source>
        <translation>Mobile Daten</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation>Zugewiesen</translation>
    </message>
    <message>
        <source>Not assigned</source>
        <translation>Nicht zugewiesen</translation>
    </message>
    <message>
        <source>Direct, over your local network</source>
        <translation>Direkt, über Ihr lokales Netzwerk</translation>
    </message>
    <message>
        <source>No direct connection right now</source>
        <translation>Derzeit keine direkte Verbindung</translation>
    </message>
    <message>
        <source>Connected — reachable from anywhere</source>
        <translation>Verbunden – von überall erreichbar</translation>
    </message>
    <message>
        <source>Not connected — no access from outside this network</source>
        <translation>Nicht verbunden – kein Zugriff von außerhalb dieses Netzwerks</translation>
    </message>
    <message>
        <source>Not known right now</source>
        <translation>Derzeit unbekannt</translation>
    </message>
    <message>
        <source>Turned off for this device</source>
        <translation>Für dieses Gerät ausgeschaltet</translation>
    </message>
    <message>
        <source>Last reported </source>
        <translation>Zuletzt gemeldet </translation>
    </message>
</context>
<context>
    <name>DeviceAddressDialog</name>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DeviceEntryCard</name>
    <message>
        <source>Open device details</source>
        <translation>Gerätedetails öffnen</translation>
    </message>
    <message>
        <source>Collapse device information</source>
        <translation>Geräteinformationen einklappen</translation>
    </message>
    <message>
        <source>Expand device information</source>
        <translation>Geräteinformationen ausklappen</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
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
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Part #</source>
        <translation>Teilenummer</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Detection</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Copy ID</source>
        <translation>ID kopieren</translation>
    </message>
    <message>
        <source>Copy IP</source>
        <translation>IP kopieren</translation>
    </message>
    <message>
        <source>Change IP</source>
        <translation>IP ändern</translation>
    </message>
</context>
<context>
    <name>DeviceListing</name>
    <message>
        <source>Hidden</source>
        <translation>Ausgeblendet</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>Erreichbar</translation>
    </message>
    <message>
        <source>Discovered</source>
        <translation>Gefunden</translation>
    </message>
</context>
<context>
    <name>DevicesV</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Add by IP</source>
        <translation>Per IP hinzufügen</translation>
    </message>
    <message>
        <source>My IP: </source>
        <translation>Meine IP: </translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Auto-scan ON</source>
        <translation>Auto-Scan AN</translation>
    </message>
    <message>
        <source>Auto-scan OFF</source>
        <translation>Auto-Scan AUS</translation>
    </message>
    <message>
        <source>Scan now</source>
        <translation>Jetzt suchen</translation>
    </message>
    <message>
        <source>Auto-scan disabled. Add devices manually by IP.</source>
        <translation>Auto-Scan ist aus. Fügen Sie Geräte manuell per IP hinzu.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>My devices</source>
        <translation>Meine Geräte</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Ausgeblendet</translation>
    </message>
    <message>
        <source>Phone and device are connected to the same Wi-Fi network.</source>
        <translation>Telefon und Gerät sind mit demselben WLAN verbunden.</translation>
    </message>
    <message>
        <source>No devices found.</source>
        <translation>Keine Geräte gefunden.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>No hidden devices.</source>
        <translation>Keine ausgeblendeten Geräte.</translation>
    </message>
    <message>
        <source>No new devices found yet.</source>
        <translation>Noch keine neuen Geräte gefunden.</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>%1 (%2) is known at %3. Use %4 for it?</source>
        <translation>%1 (%2) ist unter %3 bekannt. %4 dafür verwenden?</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Failed: </source>
        <translation>Fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Change IP</source>
        <translation>IP ändern</translation>
    </message>
    <message>
        <source>This feature is temporarily unavailable</source>
        <translation>Diese Funktion ist vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <source>%1/%2 connected · %3 discovered</source>
        <translation>%1/%2 verbunden · %3 gefunden</translation>
    </message>
</context>
<context>
    <name>RemoveDeviceDialog</name>
    <message>
        <source>Remove?</source>
        <translation>Entfernen?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>WDeviceNotFound</name>
    <message>
        <source>No new devices found yet.</source>
        <translation>Noch keine neuen Geräte gefunden.</translation>
    </message>
    <message>
        <source>For faster connection, please check the following:</source>
        <translation>Für eine schnellere Verbindung prüfen Sie bitte Folgendes:</translation>
    </message>
    <message>
        <source>Phone and device are connected to the same Wi-Fi network.</source>
        <translation>Telefon und Gerät sind mit demselben WLAN verbunden.</translation>
    </message>
    <message>
        <source>Turn off VPN temporarily.</source>
        <translation>Schalten Sie VPN vorübergehend aus.</translation>
    </message>
</context>
<context>
    <name>WNewDeviceCard</name>
    <message>
        <source>New device detected</source>
        <translation>Neues Gerät erkannt</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>The device will not be added</source>
        <translation>Das Gerät wird nicht hinzugefügt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>You can change this later from the Devices page in the side menu.</source>
        <translation>Sie können das später auf der Seite „Geräte“ im Seitenmenü ändern.</translation>
    </message>
</context>
<context>
    <name>LinkProblemLine</name>
    <message>
        <source>The module refused the connection. Its local password may be needed.</source>
        <translation>Das Modul hat die Verbindung abgelehnt. Eventuell wird sein lokales Passwort benötigt.</translation>
    </message>
    <message>
        <source>Nothing answers at this address. Check that the module is on and on this network.</source>
        <translation>An dieser Adresse antwortet nichts. Prüfen Sie, ob das Modul eingeschaltet und in diesem Netz ist.</translation>
    </message>
    <message>
        <source>No answer in time at this address.</source>
        <translation>Keine rechtzeitige Antwort von dieser Adresse.</translation>
    </message>
    <message>
        <source>Another module answers at this address.</source>
        <translation>An dieser Adresse antwortet ein anderes Modul.</translation>
    </message>
    <message>
        <source>Can't connect</source>
        <translation>Keine Verbindung möglich</translation>
    </message>
</context>
</TS>
