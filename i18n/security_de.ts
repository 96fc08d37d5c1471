<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>IRRemotesV</name>
    <message>
        <source>Code name</source>
        <translation>Name des Codes</translation>
    </message>
    <message>
        <source>Device (optional)</source>
        <translation>Gerät (optional)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Hash</source>
        <translation>Hash</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bits</translation>
    </message>
    <message>
        <source>Raw samples</source>
        <translation>Rohdaten</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>IR remotes</source>
        <translation>IR-Fernbedienungen</translation>
    </message>
    <message>
        <source>Learn IR code</source>
        <translation>IR-Code lernen</translation>
    </message>
    <message>
        <source>Waiting for an IR code...</source>
        <translation>Warte auf einen IR-Code...</translation>
    </message>
    <message>
        <source>No IR codes stored. Learn codes from IR remotes first.</source>
        <translation>Keine IR-Codes gespeichert. Lernen Sie zuerst Codes von IR-Fernbedienungen.</translation>
    </message>
    <message>
        <source>Last received IR code</source>
        <translation>Zuletzt empfangener IR-Code</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Device info</source>
        <translation>Geräteinfo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>IR code sent</source>
        <translation>IR-Code gesendet</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>IR receiver is not configured on this module.</source>
        <translation>Auf diesem Modul ist kein IR-Empfänger eingerichtet.</translation>
    </message>
    <message>
        <source>To change this setting, connect to the device local Wi‑Fi</source>
        <translation>Um diese Einstellung zu ändern, verbinden Sie sich mit dem lokalen WLAN des Geräts</translation>
    </message>
    <message>
        <source>IR code learned</source>
        <translation>IR-Code gelernt</translation>
    </message>
    <message>
        <source>Save last IR code</source>
        <translation>Letzten IR-Code speichern</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Delete IR code?</source>
        <translation>IR-Code löschen?</translation>
    </message>
    <message>
        <source>IR code deleted</source>
        <translation>IR-Code gelöscht</translation>
    </message>
</context>
<context>
    <name>RFCodeWaitingBanner</name>
    <message>
        <source>Waiting to receive code from sensor</source>
        <translation>Warte auf den Code des Sensors</translation>
    </message>
    <message>
        <source>Press a button on your sensor or remote to detect it</source>
        <translation>Drücken Sie eine Taste am Sensor oder an der Fernbedienung, um ihn zu erkennen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RFConnectionErrorBanner</name>
    <message>
        <source>Module connection error. Make sure you're connected to the same WiFi network as the module.</source>
        <translation>Verbindungsfehler zum Modul. Stellen Sie sicher, dass Sie mit demselben WLAN wie das Modul verbunden sind.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>RFSensorCard</name>
    <message>
        <source>Undefined</source>
        <translation>Nicht festgelegt</translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation>Zone:</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Command:</source>
        <translation>Befehl:</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>RFSensorEditV</name>
    <message>
        <source>Sensor is disabled and will not trigger alarms</source>
        <translation>Der Sensor ist deaktiviert und löst keinen Alarm aus</translation>
    </message>
    <message>
        <source>For doors and windows. Active in all armed modes</source>
        <translation>Für Türen und Fenster. In allen Scharfmodi aktiv</translation>
    </message>
    <message>
        <source>Bypassed in Stay mode</source>
        <translation>Im Modus Zuhause überbrückt</translation>
    </message>
    <message>
        <source>Always active (24h fire)</source>
        <translation>Immer aktiv (24h Feuer)</translation>
    </message>
    <message>
        <source>Always active (24h panic). Siren is off by default</source>
        <translation>Immer aktiv (24h Panik). Sirene ist standardmäßig aus</translation>
    </message>
    <message>
        <source>Always active (24h flood)</source>
        <translation>Immer aktiv (24h Wasser)</translation>
    </message>
    <message>
        <source>Always active (24h tamper)</source>
        <translation>Immer aktiv (24h Sabotage)</translation>
    </message>
    <message>
        <source>Arm in Away mode</source>
        <translation>Im Modus Abwesend scharf schalten</translation>
    </message>
    <message>
        <source>Arm in Stay mode</source>
        <translation>Im Modus Zuhause scharf schalten</translation>
    </message>
    <message>
        <source>Disarm the security system</source>
        <translation>Alarmanlage unscharf schalten</translation>
    </message>
    <message>
        <source>Edit Command</source>
        <translation>Befehl bearbeiten</translation>
    </message>
    <message>
        <source>Edit Sensor</source>
        <translation>Sensor bearbeiten</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>Command Name</source>
        <translation>Befehlsname</translation>
    </message>
    <message>
        <source>Sensor Name</source>
        <translation>Sensorname</translation>
    </message>
    <message>
        <source>e.g. Main Remote, Bedroom</source>
        <translation>z. B. Hauptfernbedienung, Schlafzimmer</translation>
    </message>
    <message>
        <source>e.g. Front Door, Living Room</source>
        <translation>z. B. Haustür, Wohnzimmer</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>Choose when this sensor should trigger an alarm</source>
        <translation>Wählen Sie, wann dieser Sensor einen Alarm auslösen soll</translation>
    </message>
    <message>
        <source>Siren</source>
        <translation>Sirene</translation>
    </message>
    <message>
        <source>Enable siren for this zone</source>
        <translation>Sirene für diese Zone aktivieren</translation>
    </message>
    <message>
        <source>Chime</source>
        <translation>Gong</translation>
    </message>
    <message>
        <source>Play chime when the zone triggers</source>
        <translation>Gong abspielen, wenn die Zone auslöst</translation>
    </message>
    <message>
        <source>Command to security system</source>
        <translation>Befehl an die Alarmanlage</translation>
    </message>
    <message>
        <source>Choose what action this button will perform</source>
        <translation>Wählen Sie, welche Aktion diese Taste ausführt</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Name cannot be empty</source>
        <translation>Der Name darf nicht leer sein</translation>
    </message>
    <message>
        <source>Name must be at most 16 characters</source>
        <translation>Der Name darf höchstens 16 Zeichen haben</translation>
    </message>
    <message>
        <source>Please fill in the required fields</source>
        <translation>Bitte füllen Sie die Pflichtfelder aus</translation>
    </message>
    <message>
        <source>Zone cannot be empty</source>
        <translation>Die Zone darf nicht leer sein</translation>
    </message>
    <message>
        <source>Command cannot be empty</source>
        <translation>Der Befehl darf nicht leer sein</translation>
    </message>
</context>
<context>
    <name>RFSensorsEmptyState</name>
    <message>
        <source>You haven't added any sensors yet</source>
        <translation>Sie haben noch keine Sensoren hinzugefügt</translation>
    </message>
    <message>
        <source>Add sensors and remotes to configure your alarm system</source>
        <translation>Fügen Sie Sensoren und Fernbedienungen hinzu, um Ihre Alarmanlage einzurichten</translation>
    </message>
    <message>
        <source>Add Sensor</source>
        <translation>Sensor hinzufügen</translation>
    </message>
</context>
<context>
    <name>RFSensorsV</name>
    <message>
        <source>Security Zones &amp; Keyfobs</source>
        <translation>Sicherheitszonen &amp; Fernbedienungen</translation>
    </message>
    <message>
        <source>Add Sensor</source>
        <translation>Sensor hinzufügen</translation>
    </message>
    <message>
        <source>This sensor was previously added with the name</source>
        <translation>Dieser Sensor wurde bereits hinzugefügt unter dem Namen</translation>
    </message>
    <message>
        <source>Sensor not found</source>
        <translation>Sensor nicht gefunden</translation>
    </message>
    <message>
        <source>Delete sensor?</source>
        <translation>Sensor löschen?</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
</context>
<context>
    <name>RFSignalsV</name>
    <message>
        <source>RF Code</source>
        <translation>RF-Code</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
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
        <source>RF code is required</source>
        <translation>RF-Code ist erforderlich</translation>
    </message>
    <message>
        <source>RF Signals</source>
        <translation>RF-Signale</translation>
    </message>
    <message>
        <source>RF receiver is not configured</source>
        <translation>RF-Empfänger ist nicht eingerichtet</translation>
    </message>
    <message>
        <source>Last RF</source>
        <translation>Letztes RF</translation>
    </message>
    <message>
        <source>No capture</source>
        <translation>Nichts empfangen</translation>
    </message>
    <message>
        <source>Saved as </source>
        <translation>Gespeichert als </translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Save last</source>
        <translation>Letzten speichern</translation>
    </message>
    <message>
        <source>No RF codes saved. Receive a code and save it.</source>
        <translation>Keine RF-Codes gespeichert. Empfangen Sie einen Code und speichern Sie ihn.</translation>
    </message>
    <message>
        <source>Code </source>
        <translation>Code </translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>RF code saved</source>
        <translation>RF-Code gespeichert</translation>
    </message>
    <message>
        <source>Delete %1?</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>RF code deleted</source>
        <translation>RF-Code gelöscht</translation>
    </message>
    <message>
        <source>No RF code received yet</source>
        <translation>Noch kein RF-Code empfangen</translation>
    </message>
    <message>
        <source>Received just now</source>
        <translation>Gerade empfangen</translation>
    </message>
    <message>
        <source>Received %1s ago</source>
        <translation>Vor %1 s empfangen</translation>
    </message>
    <message>
        <source>Received %1m ago</source>
        <translation>Vor %1 min empfangen</translation>
    </message>
    <message>
        <source>Received %1h ago</source>
        <translation>Vor %1 h empfangen</translation>
    </message>
    <message>
        <source>Received %1d ago</source>
        <translation>Vor %1 Tagen empfangen</translation>
    </message>
</context>
<context>
    <name>SSSettingsV</name>
    <message>
        <source>Alarm Settings</source>
        <translation>Alarmeinstellungen</translation>
    </message>
    <message>
        <source>Alarm Duration (Seconds)</source>
        <translation>Alarmdauer (Sekunden)</translation>
    </message>
    <message>
        <source>Same sensor notification timeout (Seconds)</source>
        <translation>Benachrichtigungspause für denselben Sensor (Sekunden)</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>Alarmstatus</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Security settings</source>
        <translation>Sicherheitseinstellungen</translation>
    </message>
    <message>
        <source>Error getting information</source>
        <translation>Fehler beim Abrufen der Informationen</translation>
    </message>
    <message>
        <source>Error setting module</source>
        <translation>Fehler beim Einstellen des Moduls</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
<context>
    <name>SelectWiredInputDialog</name>
    <message>
        <source>Select input</source>
        <translation>Eingang wählen</translation>
    </message>
    <message>
        <source>Select which wired input to use for this sensor</source>
        <translation>Wählen Sie den kabelgebundenen Eingang für diesen Sensor</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>Eingang %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>SensorTypeDialog</name>
    <message>
        <source>Input type</source>
        <translation>Eingangstyp</translation>
    </message>
    <message>
        <source>Choose the type of sensor you want to add</source>
        <translation>Wählen Sie die Art des Sensors, den Sie hinzufügen möchten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
