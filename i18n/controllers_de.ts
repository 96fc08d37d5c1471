<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ACEditV</name>
    <message>
        <source>Controller name cannot be empty</source>
        <translation>Controller-Name darf nicht leer sein</translation>
    </message>
    <message>
        <source>Sensor not selected</source>
        <translation>Sensor nicht ausgewählt</translation>
    </message>
    <message>
        <source>Sensor </source>
        <translation>Sensor </translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Output </source>
        <translation>Ausgang </translation>
    </message>
    <message>
        <source>New Scenario</source>
        <translation>Neues Szenario</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Controller Type</source>
        <translation>Controller-Typ</translation>
    </message>
    <message>
        <source>Measured value</source>
        <translation>Messwert</translation>
    </message>
    <message>
        <source>Select measured value</source>
        <translation>Messwert auswählen</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>Ausgang auswählen</translation>
    </message>
    <message>
        <source>Lower threshold</source>
        <translation>Unterer Schwellenwert</translation>
    </message>
    <message>
        <source>Upper threshold</source>
        <translation>Oberer Schwellenwert</translation>
    </message>
    <message>
        <source>Thresholds</source>
        <translation>Schwellenwerte</translation>
    </message>
    <message>
        <source>Stable time</source>
        <translation>Stabilitätszeit</translation>
    </message>
    <message>
        <source>The sensor condition must stay true before ACS acts. 0 disables this wait.</source>
        <translation>Die Sensorbedingung muss erfüllt bleiben, bevor ACS reagiert. 0 deaktiviert diese Wartezeit.</translation>
    </message>
    <message>
        <source>Sensor filtering</source>
        <translation>Sensorfilterung</translation>
    </message>
    <message>
        <source>Controller Name</source>
        <translation>Controller-Name</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>below</source>
        <translation>unter</translation>
    </message>
    <message>
        <source>above</source>
        <translation>über</translation>
    </message>
    <message>
        <source>%1 when value is %2 %3</source>
        <translation>%1, wenn der Wert %2 %3 liegt</translation>
    </message>
    <message>
        <source>Lower threshold is required</source>
        <translation>Die untere Schwelle ist erforderlich</translation>
    </message>
    <message>
        <source>Upper threshold is required</source>
        <translation>Die obere Schwelle ist erforderlich</translation>
    </message>
    <message>
        <source>Lower threshold must be less than upper threshold</source>
        <translation>Die untere Schwelle muss kleiner als die obere sein</translation>
    </message>
    <message>
        <source>Stable time cannot be negative</source>
        <translation>Die Stabilzeit darf nicht negativ sein</translation>
    </message>
    <message>
        <source>Turn output</source>
        <translation>Ausgang schalten</translation>
    </message>
    <message>
        <source>Turn output %1</source>
        <translation>Ausgang %1 schalten</translation>
    </message>
    <message>
        <source>Turn %1</source>
        <translation>%1 schalten</translation>
    </message>
</context>
<context>
    <name>ACsV</name>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source> seconds</source>
        <translation> Sekunden</translation>
    </message>
    <message>
        <source>Controller </source>
        <translation>Controller </translation>
    </message>
    <message>
        <source>Advanced controllers</source>
        <translation>Erweiterte Controller</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Lower: </source>
        <translation>Unten: </translation>
    </message>
    <message>
        <source>Upper: </source>
        <translation>Oben: </translation>
    </message>
    <message>
        <source>Stable: </source>
        <translation>Stabil: </translation>
    </message>
    <message>
        <source>Current Value: </source>
        <translation>Aktueller Wert: </translation>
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
        <source>Are you sure you want to delete this controller?</source>
        <translation>Sind Sie sicher, dass Sie diesen Controller löschen möchten?</translation>
    </message>
    <message>
        <source>ON below %1 / OFF above %2</source>
        <translation>EIN unter %1 / AUS über %2</translation>
    </message>
    <message>
        <source>ON above %1 / OFF below %2</source>
        <translation>EIN über %1 / AUS unter %2</translation>
    </message>
</context>
<context>
    <name>CtlNameDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>GroupEditV</name>
    <message>
        <source>Input </source>
        <translation>Eingang </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Group name</source>
        <translation>Gruppenname</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Select item</source>
        <translation>Element auswählen</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>Ausgang auswählen</translation>
    </message>
    <message>
        <source>Select input</source>
        <translation>Eingang auswählen</translation>
    </message>
    <message>
        <source>Select sensor</source>
        <translation>Sensor auswählen</translation>
    </message>
    <message>
        <source>Group name cannot be empty</source>
        <translation>Gruppenname darf nicht leer sein</translation>
    </message>
</context>
<context>
    <name>GroupsV</name>
    <message>
        <source>Are you sure you want to delete group %1?</source>
        <translation>Sind Sie sicher, dass Sie die Gruppe %1 löschen möchten?</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>SceneEditV</name>
    <message>
        <source>New Scene</source>
        <translation>Neues Szenario</translation>
    </message>
    <message>
        <source>Unnamed</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Scene Name</source>
        <translation>Szenarioname</translation>
    </message>
    <message>
        <source>Scene Outputs</source>
        <translation>Szenarioausgänge</translation>
    </message>
    <message>
        <source>No outputs added yet</source>
        <translation>Noch keine Ausgänge hinzugefügt</translation>
    </message>
    <message>
        <source>Add Output</source>
        <translation>Ausgang hinzufügen</translation>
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
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Enter scene name</source>
        <translation>Szenarionamen eingeben</translation>
    </message>
    <message>
        <source>No more outputs available</source>
        <translation>Keine weiteren Ausgänge verfügbar</translation>
    </message>
    <message>
        <source>Select output</source>
        <translation>Ausgang auswählen</translation>
    </message>
    <message>
        <source>Select State</source>
        <translation>Status auswählen</translation>
    </message>
</context>
<context>
    <name>ScenesV</name>
    <message>
        <source>Create First Scene</source>
        <translation>Erstes Szenario erstellen</translation>
    </message>
    <message>
        <source>No scenes available</source>
        <translation>Keine Szenarien verfügbar</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Szenarien</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this scene?</source>
        <translation>Sind Sie sicher, dass Sie dieses Szenario löschen möchten?</translation>
    </message>
</context>
</TS>
